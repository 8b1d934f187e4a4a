// The messages, bits and records of the program's two controls, the toolbar and the trackbar,
// as the media window and the controls themselves speak them, and the scroll codes the trackbar
// reports with.
#pragma once

#include <cstdint>

#include "win16/messages.h"
#include "win16/types.h"

inline constexpr const char* kToolbarClass = "MCIWndToolbar";
inline constexpr const char* kTrackbarClass = "MCIWndTrackbar";

// Toolbar messages (WM_USER + n).
inline constexpr win16::UINT TOOLBAR_ENABLE = win16::WM_USER + 0x01;
inline constexpr win16::UINT TOOLBAR_CHECK = win16::WM_USER + 0x02;
inline constexpr win16::UINT TOOLBAR_PRESS = win16::WM_USER + 0x03;
inline constexpr win16::UINT TOOLBAR_HIDE = win16::WM_USER + 0x04;
inline constexpr win16::UINT TOOLBAR_INDETERMINATE = win16::WM_USER + 0x05;
inline constexpr win16::UINT TOOLBAR_ISENABLED = win16::WM_USER + 0x09;
inline constexpr win16::UINT TOOLBAR_ISCHECKED = win16::WM_USER + 0x0A;
inline constexpr win16::UINT TOOLBAR_ISPRESSED = win16::WM_USER + 0x0B;
inline constexpr win16::UINT TOOLBAR_ISHIDDEN = win16::WM_USER + 0x0C;
inline constexpr win16::UINT TOOLBAR_ISINDETERMINATE = win16::WM_USER + 0x0D;
inline constexpr win16::UINT TOOLBAR_SETSTATE = win16::WM_USER + 0x11;
inline constexpr win16::UINT TOOLBAR_GETSTATE = win16::WM_USER + 0x12;
inline constexpr win16::UINT TOOLBAR_ADDBITMAP = win16::WM_USER + 0x13;
inline constexpr win16::UINT TOOLBAR_ADDBUTTONS = win16::WM_USER + 0x14;
inline constexpr win16::UINT TOOLBAR_INSERTBUTTON = win16::WM_USER + 0x15;
inline constexpr win16::UINT TOOLBAR_DELETEBUTTON = win16::WM_USER + 0x16;
inline constexpr win16::UINT TOOLBAR_GETBUTTON = win16::WM_USER + 0x17;
inline constexpr win16::UINT TOOLBAR_GETCOUNT = win16::WM_USER + 0x18;
inline constexpr win16::UINT TOOLBAR_FINDCOMMAND = win16::WM_USER + 0x19;
inline constexpr win16::UINT TOOLBAR_ADDLABELS = win16::WM_USER + 0x1C;
inline constexpr win16::UINT TOOLBAR_GETBUTTONRECT = win16::WM_USER + 0x1D;
inline constexpr win16::UINT TOOLBAR_SETRECORDSIZE = win16::WM_USER + 0x1E;
inline constexpr win16::UINT TOOLBAR_SETBUTTONSIZE = win16::WM_USER + 0x1F;
inline constexpr win16::UINT TOOLBAR_SETBITMAPSIZE = win16::WM_USER + 0x20;
// Taken and answered 0, with no effect.
inline constexpr win16::UINT TOOLBAR_RESERVED = win16::WM_USER + 0x22;

// Notification codes in the high word of the WM_COMMAND a toolbar sends about a mouse press.
inline constexpr win16::WORD TOOLBAR_BUTTONDOWN = 0x0201;
inline constexpr win16::WORD TOOLBAR_BUTTONUP = 0x0203;

// Button state bits.
inline constexpr std::uint8_t BUTTON_CHECKED = 0x01;
inline constexpr std::uint8_t BUTTON_PRESSED = 0x02;
inline constexpr std::uint8_t BUTTON_ENABLED = 0x04;
inline constexpr std::uint8_t BUTTON_HIDDEN = 0x08;
inline constexpr std::uint8_t BUTTON_INDETERMINATE = 0x10;

// Button style bits; a plain push button has style 0.
inline constexpr std::uint8_t STYLE_SEPARATOR = 0x01;
inline constexpr std::uint8_t STYLE_CHECK = 0x02;
inline constexpr std::uint8_t STYLE_GROUP = 0x04;

// One button as callers hand it to the toolbar: 12 bytes, `data` at offset 6.
#pragma pack(push, 1)
struct ToolbarButton {
  std::int16_t bitmap;  // image number; a separator's width
  std::uint16_t command;
  std::uint8_t state;
  std::uint8_t style;
  std::uint32_t data;
  std::int16_t label;  // -1 = none
};
#pragma pack(pop)
static_assert(sizeof(ToolbarButton) == 12);

// Trackbar messages (WM_USER + n).
inline constexpr win16::UINT TRKM_GETPOSITION = win16::WM_USER + 0;
inline constexpr win16::UINT TRKM_GETMIN = win16::WM_USER + 1;
inline constexpr win16::UINT TRKM_GETMAX = win16::WM_USER + 2;
inline constexpr win16::UINT TRKM_GETTICK = win16::WM_USER + 3;
inline constexpr win16::UINT TRKM_ADDTICK = win16::WM_USER + 4;
inline constexpr win16::UINT TRKM_SETPOSITION = win16::WM_USER + 5;
inline constexpr win16::UINT TRKM_SETRANGE = win16::WM_USER + 6;
inline constexpr win16::UINT TRKM_SETMIN = win16::WM_USER + 7;
inline constexpr win16::UINT TRKM_SETMAX = win16::WM_USER + 8;
inline constexpr win16::UINT TRKM_CLEARTICKS = win16::WM_USER + 9;
inline constexpr win16::UINT TRKM_SETSELECTION = win16::WM_USER + 10;
inline constexpr win16::UINT TRKM_SETSELSTART = win16::WM_USER + 11;
inline constexpr win16::UINT TRKM_SETSELEND = win16::WM_USER + 12;
inline constexpr win16::UINT TRKM_GETTICKARRAY = win16::WM_USER + 14;
inline constexpr win16::UINT TRKM_GETTICKPIXEL = win16::WM_USER + 15;
inline constexpr win16::UINT TRKM_GETTICKCOUNT = win16::WM_USER + 16;
inline constexpr win16::UINT TRKM_GETSELSTART = win16::WM_USER + 17;
inline constexpr win16::UINT TRKM_GETSELEND = win16::WM_USER + 18;
inline constexpr win16::UINT TRKM_CLEARSELECTION = win16::WM_USER + 19;

// Trackbar style: setting the range fills the tick table.
inline constexpr win16::DWORD TRKS_AUTOTICKS = 0x0001;

// Scroll codes of WM_HSCROLL.
inline constexpr win16::WPARAM SB_LINEUP = 0;
inline constexpr win16::WPARAM SB_LINEDOWN = 1;
inline constexpr win16::WPARAM SB_PAGEUP = 2;
inline constexpr win16::WPARAM SB_PAGEDOWN = 3;
inline constexpr win16::WPARAM SB_THUMBPOSITION = 4;
inline constexpr win16::WPARAM SB_THUMBTRACK = 5;
inline constexpr win16::WPARAM SB_TOP = 6;
inline constexpr win16::WPARAM SB_BOTTOM = 7;
inline constexpr win16::WPARAM SB_ENDSCROLL = 8;
