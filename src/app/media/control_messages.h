// The messages, bits and records through which a media window drives its toolbar and trackbar,
// and the scroll codes the trackbar reports with.
#pragma once

#include <cstdint>

#include "win16/messages.h"
#include "win16/types.h"

inline constexpr const char* kToolbarClass = "MCIWndToolbar";
inline constexpr const char* kTrackbarClass = "MCIWndTrackbar";

// Toolbar messages (WM_USER + n).
inline constexpr win16::UINT TOOLBAR_ENABLE = win16::WM_USER + 0x01;
inline constexpr win16::UINT TOOLBAR_HIDE = win16::WM_USER + 0x04;
inline constexpr win16::UINT TOOLBAR_ADDBITMAP = win16::WM_USER + 0x13;
inline constexpr win16::UINT TOOLBAR_ADDBUTTONS = win16::WM_USER + 0x14;
inline constexpr win16::UINT TOOLBAR_SETRECORDSIZE = win16::WM_USER + 0x1E;

// Button state bits.
inline constexpr std::uint8_t BUTTON_CHECKED = 0x01;
inline constexpr std::uint8_t BUTTON_PRESSED = 0x02;
inline constexpr std::uint8_t BUTTON_ENABLED = 0x04;
inline constexpr std::uint8_t BUTTON_HIDDEN = 0x08;
inline constexpr std::uint8_t BUTTON_INDETERMINATE = 0x10;

// One button as callers hand it to the toolbar: 12 bytes, `data` at offset 6.
#pragma pack(push, 1)
struct ToolbarButton {
  std::int16_t bitmap;
  std::uint16_t command;
  std::uint8_t state;
  std::uint8_t style;
  std::uint32_t data;
  std::int16_t label;
};
#pragma pack(pop)
static_assert(sizeof(ToolbarButton) == 12);

// Trackbar messages (WM_USER + n).
inline constexpr win16::UINT TRKM_GETPOSITION = win16::WM_USER + 0;
inline constexpr win16::UINT TRKM_SETPOSITION = win16::WM_USER + 5;
inline constexpr win16::UINT TRKM_SETRANGE = win16::WM_USER + 6;
inline constexpr win16::UINT TRKM_SETMIN = win16::WM_USER + 7;
inline constexpr win16::UINT TRKM_SETMAX = win16::WM_USER + 8;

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
