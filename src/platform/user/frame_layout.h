// Where the parts of a window's frame lie, in window coordinates: what the painter draws and
// what the hit test answers come from the same metrics.
#pragma once

#include "window.h"

namespace win16 {

struct FrameLayout {
  enum class Edge { None, Border, Dialog, Sizing };
  Edge edge = Edge::None;
  int thickness = 0;  // of the frame on each side, its outer line included
  bool captioned = false;
  RECT caption;     // the caption bar without the line under it
  RECT systemMenu;  // empty when there is none
  RECT minimizeBox;
  RECT maximizeBox;
  RECT title;    // the caption bar between the boxes
  RECT menuBar;  // empty when there is none
  RECT client;
};

FrameLayout frameLayout(const Window& w);

// How far the corner zones of a sizing frame reach along each side.
int sizingCornerLength();

}  // namespace win16
