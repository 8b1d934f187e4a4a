// Where the parts of a scroll bar lie: two arrow buttons at the ends, the track between them
// with the square thumb on it, and the page areas on either side of the thumb. The same layout
// serves the SCROLLBAR control and the standard bars of a window.
#pragma once

#include "win16/user.h"

namespace win16 {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollRange {
  int minPos = 0;
  int maxPos = 100;
  int pos = 0;
  bool empty() const { return minPos >= maxPos; }
};

struct ScrollLayout {
  RECT bar;  // the whole bar, its black outline included
  bool vertical = true;
  int arrow = 0;       // length of each arrow button along the bar, its lines included
  int trackStart = 0;  // along the bar: where the thumb may lie, from the line under the
  int trackEnd = 0;    // first arrow to the line over the second
  int thumb = 0;       // thumb length; 0 when the bar shows none

  int along(POINT p) const { return vertical ? p.y : p.x; }
  int start() const { return vertical ? bar.top : bar.left; }
  int end() const { return vertical ? bar.bottom : bar.right; }
  // A rectangle across the whole bar between two places along it.
  RECT slice(int from, int to) const;
};

ScrollLayout scrollLayout(RECT bar, bool vertical, const ScrollRange& range);

// Where along the bar the thumb starts for a position.
int thumbStartFor(const ScrollLayout& l, const ScrollRange& range, int pos);
// The position a thumb starting at `thumbStart` stands for.
int posForThumbStart(const ScrollLayout& l, const ScrollRange& range, int thumbStart);

ScrollPart scrollPartAt(const ScrollLayout& l, const ScrollRange& range, POINT p);
// The area of a part for the thumb at `thumbStart` (the page areas leave out the thumb).
RECT scrollPartRect(const ScrollLayout& l, ScrollPart part, int thumbStart);

}  // namespace win16
