// The classic look of buttons: push buttons with a black outline cut at the corners, a second
// line for the default one, a bevel that sinks when pressed; check boxes with a cross, round
// radio buttons with a dot; group boxes as a frame under their title; the dotted focus
// rectangle around the text.
#include "button_paint.h"

#include <algorithm>
#include <string>

#include "user/dialog/dialog_internal.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr int kBevel = 2;       // width of the push button's light and dark edges
constexpr int kPressShift = 2;  // how far a pressed button's text moves down and right
constexpr int kCheckBoxSize = 13;
constexpr int kTextGap = 4;  // between a check box or radio button and its text
constexpr int kGroupTextIndent = 6;
constexpr int kFocusRoom = 1;  // clear pixels between the focus rectangle and the text's ink

// The radio button, 12 x 12: '#' the ring, 'o' the inner ring drawn while pressed, '.' the
// white inside, '*' the dot of a chosen button (drawn over the inside).
constexpr const char* kRadio[] = {
    "    ####    ", "  ##oooo##  ", " #oo....oo# ", " #o..**..o# ", "#o..****..o#", "#o.******.o#",
    "#o.******.o#", "#o..****..o#", " #o..**..o# ", " #oo....oo# ", "  ##oooo##  ", "    ####    ",
};
constexpr int kRadioSize = 12;

HBRUSH sysBrush(int color) { return HBRUSH(static_cast<WORD>(color + 1)); }

void fill(HDC dc, RECT r, int color) { FillRect(dc, &r, sysBrush(color)); }

// Draws the text in `area` with `format`; answers the rectangle the text takes.
RECT drawLabel(HDC dc, const std::string& text, RECT area, UINT format, int color) {
  RECT measured = area;
  DrawText(dc, text.c_str(), -1, &measured, (format & ~(DT_CENTER | DT_RIGHT | DT_VCENTER)) | DT_CALCRECT);
  const int w = measured.right - measured.left, h = measured.bottom - measured.top;
  RECT placed{area.left, area.top, area.left + w, area.top + h};
  if (format & DT_CENTER) OffsetRect(&placed, (area.right - area.left - w) / 2, 0);
  if (format & DT_VCENTER) OffsetRect(&placed, 0, (area.bottom - area.top - h) / 2);
  if (color >= 0) SetTextColor(dc, GetSysColor(color));  // else the colour WM_CTLCOLOR chose
  DrawText(dc, text.c_str(), -1, &area, format);
  return placed;
}

// The dotted rectangle sits just outside the text's cell, and a pixel further out at the sides,
// where the ink of the first and last glyphs reaches the cell's edge.
void focusAround(HDC dc, RECT text, const RECT& limit) {
  InflateRect(&text, 1 + kFocusRoom, 1);
  IntersectRect(&text, &text, &limit);
  if (!IsRectEmpty(&text)) DrawFocusRect(dc, &text);
}

void paintPushButton(HWND h, HDC dc, const ButtonLook& look, RECT r) {
  const int w = r.right, ht = r.bottom;
  // The outline leaves the corner pixels out, which rounds the button.
  fill(dc, RECT{1, 0, w - 1, 1}, COLOR_WINDOWFRAME);
  fill(dc, RECT{1, ht - 1, w - 1, ht}, COLOR_WINDOWFRAME);
  fill(dc, RECT{0, 1, 1, ht - 1}, COLOR_WINDOWFRAME);
  fill(dc, RECT{w - 1, 1, w, ht - 1}, COLOR_WINDOWFRAME);
  RECT face{1, 1, w - 1, ht - 1};
  if (look.type == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &face, sysBrush(COLOR_WINDOWFRAME));
    InflateRect(&face, -1, -1);
  }
  if (IsRectEmpty(&face)) return;
  fill(dc, face, COLOR_BTNFACE);
  const bool pressed = look.state & BST_PUSHED;
  if (pressed) {
    fill(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
  } else {
    for (int i = 0; i < kBevel; ++i) {
      const RECT e{face.left + i, face.top + i, face.right - i, face.bottom - i};
      fill(dc, RECT{e.left, e.bottom - 1, e.right, e.bottom}, COLOR_BTNSHADOW);
      fill(dc, RECT{e.right - 1, e.top, e.right, e.bottom}, COLOR_BTNSHADOW);
      fill(dc, RECT{e.left, e.top, e.right - 1, e.top + 1}, COLOR_BTNHIGHLIGHT);
      fill(dc, RECT{e.left, e.top, e.left + 1, e.bottom - 1}, COLOR_BTNHIGHLIGHT);
    }
  }
  RECT textArea = face;
  if (pressed) OffsetRect(&textArea, kPressShift, kPressShift);
  const RECT text = drawLabel(dc, windowTextOf(h), textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                              look.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  RECT inside = face;
  InflateRect(&inside, -kBevel, -kBevel);
  if (look.state & BST_FOCUS) focusAround(dc, text, inside);
}

void paintCheckMark(HDC dc, RECT box, const ButtonLook& look) {
  const bool pressed = look.state & BST_PUSHED;
  FrameRect(dc, &box, sysBrush(COLOR_WINDOWFRAME));
  InflateRect(&box, -1, -1);
  if (pressed) {
    FrameRect(dc, &box, sysBrush(COLOR_WINDOWFRAME));
    InflateRect(&box, -1, -1);
  }
  const UINT check = look.state & BST_CHECKMASK;
  fill(dc, box, check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
  if (check == 0) return;
  // The cross, corner to corner of the inside.
  const int color = check == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
  const int n = std::min(box.right - box.left, box.bottom - box.top);
  for (int i = 0; i < n; ++i) {
    fill(dc, RECT{box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, color);
    fill(dc, RECT{box.left + n - 1 - i, box.top + i, box.left + n - i, box.top + i + 1}, color);
  }
}

void paintRadioMark(HDC dc, int x, int y, const ButtonLook& look) {
  const bool pressed = look.state & BST_PUSHED;
  const bool chosen = (look.state & BST_CHECKMASK) != 0;
  for (int row = 0; row < kRadioSize; ++row)
    for (int col = 0; col < kRadioSize; ++col) {
      const char c = kRadio[row][col];
      int color = -1;
      if (c == '#' || (c == 'o' && pressed))
        color = COLOR_WINDOWFRAME;
      else if (c == 'o' || c == '.')
        color = COLOR_WINDOW;
      else if (c == '*')
        color = chosen ? COLOR_WINDOWTEXT : COLOR_WINDOW;
      if (color >= 0) fill(dc, RECT{x + col, y + row, x + col + 1, y + row + 1}, color);
    }
}

void paintCheckOrRadio(HWND h, HDC dc, const ButtonLook& look, RECT r, bool radio) {
  const int size = radio ? kRadioSize : kCheckBoxSize;
  const int top = (r.bottom - size) / 2;
  const int boxLeft = look.leftText ? r.right - size : 0;
  if (radio)
    paintRadioMark(dc, boxLeft, top, look);
  else
    paintCheckMark(dc, RECT{boxLeft, top, boxLeft + size, top + size}, look);
  RECT area =
      look.leftText ? RECT{0, 0, r.right - size - kTextGap, r.bottom} : RECT{size + kTextGap, 0, r.right, r.bottom};
  const RECT text =
      drawLabel(dc, windowTextOf(h), area, DT_LEFT | DT_VCENTER | DT_SINGLELINE, look.enabled ? -1 : COLOR_GRAYTEXT);
  if (look.state & BST_FOCUS) focusAround(dc, text, r);
}

void paintGroupBox(HWND h, HDC dc, const ButtonLook& look, RECT r, HBRUSH background) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  RECT frame{0, tm.tmHeight / 2, r.right, r.bottom};
  FrameRect(dc, &frame, sysBrush(COLOR_WINDOWFRAME));
  const std::string text = windowTextOf(h);
  if (text.empty()) return;
  RECT area{kGroupTextIndent, 0, r.right - kGroupTextIndent, tm.tmHeight};
  RECT measured = area;
  DrawText(dc, text.c_str(), -1, &measured, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  RECT gap{area.left - 1, 0, std::min(measured.right + 1, r.right), tm.tmHeight};
  FillRect(dc, &gap, background);
  drawLabel(dc, text, area, DT_LEFT | DT_SINGLELINE, look.enabled ? -1 : COLOR_GRAYTEXT);
}

}  // namespace

void paintButton(HWND button, HDC dc, const ButtonLook& look) {
  RECT r;
  GetClientRect(button, &r);
  const HGDIOBJ oldFont = SelectObject(dc, look.font ? HGDIOBJ(look.font) : GetStockObject(SYSTEM_FONT));
  const HBRUSH background = controlBrush(button, dc, CTLCOLOR_BTN);
  SetBkMode(dc, TRANSPARENT);
  switch (look.type) {
    case BS_GROUPBOX: paintGroupBox(button, dc, look, r, background); break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      FillRect(dc, &r, background);
      paintCheckOrRadio(button, dc, look, r, false);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      FillRect(dc, &r, background);
      paintCheckOrRadio(button, dc, look, r, true);
      break;
    default:
      FillRect(dc, &r, background);
      paintPushButton(button, dc, look, r);
      break;
  }
  SelectObject(dc, oldFont);
}

}  // namespace win16
