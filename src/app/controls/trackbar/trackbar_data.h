// The record each trackbar keeps in its local heap; the window's extra word holds its handle.
#pragma once

#include <cstdint>

#include "win16/types.h"

// Flags.
inline constexpr std::uint8_t TRKF_EMPTY = 0x01;      // the channel has no width
inline constexpr std::uint8_t TRKF_SELECTION = 0x02;  // a selection is set

// The parts a press can hold, named by the scroll codes they send.
inline constexpr std::int16_t kNoPart = -1;
inline constexpr std::int16_t kPartNone = 0;
inline constexpr std::int16_t kPartPageUp = 2;
inline constexpr std::int16_t kPartPageDown = 3;
inline constexpr std::int16_t kPartThumb = 5;

struct TrackbarData {
  win16::HWND window;
  win16::HDC paintDC;
  std::int32_t rangeMin;
  std::int32_t rangeMax;
  std::int32_t position;
  std::int32_t selStart;
  std::int32_t selEnd;
  std::int16_t thumbWidth;
  std::int16_t thumbHeight;
  std::int16_t channelWidth;
  win16::RECT channel;
  win16::RECT thumb;
  std::int32_t dragPosition;
  std::uint8_t flags;
  win16::UINT repeatTimer;
  std::int16_t pressedPart;
  std::int16_t tickCount;
  win16::HLOCAL ticks;  // tickCount 32-bit positions
};

// Makes a zeroed record and stores its handle in window word 0; nullptr when the heap has no room.
TrackbarData* CreateTrackbarData(win16::HWND window);
TrackbarData* TrackbarDataOf(win16::HWND window);
void ReleaseTrackbarData(win16::HWND window);
