// Host input as the display backend reports it, before the window system routes it.
#pragma once

#include <string>

#include "win16/types.h"

namespace win16 {

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
  enum class Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, CloseRequest };
  Kind kind = Kind::MouseMove;
  POINT pos;  // screen coordinates, for mouse events
  MouseButton button = MouseButton::Left;
  UINT virtualKey = 0;  // for key events: the VK_ code
  std::string text;     // for Text: the characters typed (bytes of the 8-bit set)

  static InputEvent mouseMove(POINT p) { return {Kind::MouseMove, p, MouseButton::Left, 0, {}}; }
  static InputEvent buttonDown(POINT p, MouseButton b) { return {Kind::ButtonDown, p, b, 0, {}}; }
  static InputEvent buttonUp(POINT p, MouseButton b) { return {Kind::ButtonUp, p, b, 0, {}}; }
  static InputEvent keyDown(UINT vk) { return {Kind::KeyDown, {}, MouseButton::Left, vk, {}}; }
  static InputEvent keyUp(UINT vk) { return {Kind::KeyUp, {}, MouseButton::Left, vk, {}}; }
  static InputEvent typed(std::string t) { return {Kind::Text, {}, MouseButton::Left, 0, std::move(t)}; }
  static InputEvent closeRequest() { return {Kind::CloseRequest, {}, MouseButton::Left, 0, {}}; }
};

}  // namespace win16
