// The record each media window keeps in its local heap, and the way to it from the window.
#pragma once

#include <cstdint>

#include "media/media_window.h"
#include "win16/types.h"

struct MediaWindowData {
  win16::HWND window;
  std::uint16_t deviceId;
  win16::DWORD openError;  // the MCI error of the last open; 0 when it opened
  win16::DWORD style;      // the style read at WM_CREATE, adjusted afterwards; the real style is not
  bool hasVideoWindow;
  bool hasPalette;
  bool isMdiChild;
  bool scrolling;
  bool savedSeekExact;
  bool resumeAfterScroll;
  win16::HMENU popupMenu;
  win16::HWND toolbar;
  win16::HWND trackbar;
  bool rangeValid;
  std::int32_t start;
  std::int32_t length;
  win16::DWORD lastMode;
  std::int32_t lastPosition;
};

// Title bits of the style: they count only for a window with a caption.
inline constexpr win16::DWORD kTitleBits = 0x0F00;
// Title bits that keep the tick running by themselves.
inline constexpr win16::DWORD kTitleTimerBits = 0x0600;

// Layout of the control strip along the bottom edge.
inline constexpr int kControlStripHeight = 26;
inline constexpr int kToolbarOverhang = 6;
inline constexpr int kTrackbarLeft = 55;
inline constexpr int kTrackbarTop = 4;
inline constexpr int kTrackbarShorter = 53;
inline constexpr int kEmptyVideoWidth = 300;
inline constexpr int kMinimumClientWidth = 55;

// The tick's timer id.
inline constexpr win16::UINT kTickTimer = 1;

inline bool HasControls(const MediaWindowData& data) { return !(data.style & MWS_NOCONTROLS); }

// Makes a zeroed record for the window and stores its handle in window long 0; nullptr when the
// local heap has no room.
MediaWindowData* CreateMediaWindowData(win16::HWND window);
// The window's record; nullptr before WM_CREATE stored it and after WM_DESTROY released it.
MediaWindowData* MediaWindowDataOf(win16::HWND window);
void ReleaseMediaWindowData(win16::HWND window);

// The window's default handling: DefMDIChildProc for an MDI child, DefWindowProc otherwise.
win16::LRESULT DefaultProcessing(const MediaWindowData& data, win16::UINT message, win16::WPARAM wParam,
                                 win16::LPARAM lParam);
