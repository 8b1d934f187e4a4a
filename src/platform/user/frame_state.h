// The frame's own session state: which frames show as active, the move or size under way, the
// caption button held down, where icon titles were drawn, and the caret's blinking.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "caret_blink.h"
#include "icon_draw.h"
#include "kernel/session.h"
#include "win16/user.h"

namespace win16 {

// A move, size or caption-button press driven by the mouse (or the keyboard for SC_MOVE and
// SC_SIZE).
struct FrameTrack {
  enum class Kind { Move, Size, Button };
  HWND window;
  Kind kind = Kind::Move;
  LRESULT hit = 0;       // the sizing edge or the button
  POINT anchor;          // cursor at the start, screen coordinates
  RECT startRect;        // window rectangle at the start, parent client coordinates
  MINMAXINFO limits;     // track sizes, for sizing
  bool pressed = false;  // a button: the cursor is over it
  bool ended = false;
};

class FrameState final : public SessionPart {
 public:
  explicit FrameState(Session& session);
  ~FrameState() override;

  // The state WM_NCACTIVATE last set, when it reached the default handling.
  std::map<WORD, bool> ncActive;
  // Where each minimised window's title was last drawn (screen coordinates).
  std::map<WORD, RECT> iconTitles;
  std::optional<FrameTrack> track;
  HWND erasingParent;  // the parent whose background is being erased with its icon titles
  // Icons made from resources, by handle; stock icons are built in and need no entry.
  std::map<WORD, IconPicture> icons;
  std::map<std::pair<WORD, WORD>, HICON> iconsByResource;  // (instance, RT_ICON resource)
  WORD nextIcon = 0x100;

  void forget(HWND h);

 private:
  CaretBlink caret_;
};

FrameState& frameState();

}  // namespace win16
