/*
 * Captures a window's client area from the screen and packs it as a DIB. CaptureClientDib runs
 * three steps in order: GrabScreenRect copies the on-screen part of the client rectangle into a
 * device-dependent bitmap, MakeHardwarePalette builds a palette naming each hardware slot, and
 * DdbToPackedDib converts the bitmap through that palette into a global block. The bitmap and
 * palette are deleted once converted, so only the returned block lives on. ShowDibError turns the
 * palette and DC failures into message boxes.
 */
#include "window_capture.h"

#include <algorithm>

#include "packed_dib.h"
#include "program/scope_guards.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr WORD kLogPaletteVersion = 0x300;

// The client area of the window in screen coordinates.
RECT ClientRectOnScreen(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  // Both corners go through ClientToScreen; the client rectangle itself starts at 0,0 in window
  // terms.
  POINT topLeft{client.left, client.top};
  POINT bottomRight{client.right, client.bottom};
  ClientToScreen(window, &topLeft);
  ClientToScreen(window, &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT ClipToScreen(RECT rect, HDC screen) {
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  // HORZRES and VERTRES are the screen's pixel size; right and bottom stay exclusive, so a
  // rectangle reaching past the edge ends exactly on it.
  rect.right = std::min(rect.right, GetDeviceCaps(screen, HORZRES));
  rect.bottom = std::min(rect.bottom, GetDeviceCaps(screen, VERTRES));
  return rect;
}

// Slots of the hardware palette: SIZEPALETTE, or NUMCOLORS where that gives 0. Not positive on
// a true-colour screen, which has no palette to mirror.
int HardwarePaletteSlots(HDC screen) {
  const int size = GetDeviceCaps(screen, SIZEPALETTE);
  return size != 0 ? size : GetDeviceCaps(screen, NUMCOLORS);
}

// Fills the screen DC's conversion of the bitmap into the locked block; false when GetDIBits
// converted nothing.
bool ConvertThroughScreen(HBITMAP bitmap, int height, HPALETTE palette, BITMAPINFOHEADER& dib) {
  const HDC screen = GetDC(HWND{});
  HPALETTE replaced;
  if (palette) {
    replaced = SelectPalette(screen, palette, FALSE);
    RealizePalette(screen);
  }
  // GetDIBits answers the number of scan lines converted; with DIB_RGB_COLORS it also writes the
  // colour table after the header, here the colours of the realized hardware slots.
  const int scans = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), DibPixels(dib),
                              reinterpret_cast<BITMAPINFO*>(&dib), DIB_RGB_COLORS);
  if (replaced) SelectPalette(screen, replaced, FALSE);
  ReleaseDC(HWND{}, screen);
  return scans != 0;
}

}  // namespace

HGLOBAL CaptureClientDib(HWND window) {
  if (!window) return HGLOBAL{};
  const HBITMAP bitmap = GrabScreenRect(ClientRectOnScreen(window));
  if (!bitmap) return HGLOBAL{};
  // Without a palette (true colour, or after a failure box) the conversion runs all the same.
  const HPALETTE palette = MakeHardwarePalette();
  // The DIB's conversion needs the bitmap and palette only until it returns, so both are deleted
  // right after.
  const HGLOBAL dib = DdbToPackedDib(bitmap, palette);
  DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
  return dib;
}

HBITMAP GrabScreenRect(const RECT& rect) {
  if (IsRectEmpty(&rect)) return HBITMAP{};
  // A DC for the whole display, not one window's, so whatever covers the client area is copied
  // too.
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!screen) return HBITMAP{};
  const HDC memory = CreateCompatibleDC(screen);
  if (!memory) {
    DeleteDC(screen);
    return HBITMAP{};
  }
  // A rectangle that only touches the screen's edge clips to nothing: nothing is on the screen.
  const RECT visible = ClipToScreen(rect, screen);
  HBITMAP copy;
  if (!IsRectEmpty(&visible)) {
    const int width = visible.right - visible.left;
    const int height = visible.bottom - visible.top;
    copy = CreateCompatibleBitmap(screen, width, height);
    if (copy) {
      const SelectedObject selected(memory, copy);
      BitBlt(memory, 0, 0, width, height, screen, visible.left, visible.top, SRCCOPY);
    }
  }
  DeleteDC(memory);
  DeleteDC(screen);
  return copy;
}

HPALETTE MakeHardwarePalette() {
  const HDC screen = GetDC(HWND{});
  if (!screen) {
    ShowDibError(kDibErrorNoDc);
    return HPALETTE{};
  }
  const int slots = HardwarePaletteSlots(screen);
  ReleaseDC(HWND{}, screen);
  // The slot count must fit palNumEntries, a WORD.
  if (slots <= 0 || slots > 0xFFFF) return HPALETTE{};

  // Four bytes per PALETTEENTRY, plus two slots' worth that covers the version and count words
  // before the entries; zero-filled.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(slots + 2) * 4);
  auto* logPalette = block ? static_cast<LOGPALETTE*>(GlobalLock(block)) : nullptr;
  if (!logPalette) {
    if (block) GlobalFree(block);
    ShowDibError(kDibErrorPaletteMemory);
    return HPALETTE{};
  }
  logPalette->palVersion = kLogPaletteVersion;
  logPalette->palNumEntries = static_cast<WORD>(slots);
  PALETTEENTRY* entries = logPalette->palPalEntry;
  // With PC_EXPLICIT, red and green carry the slot index in its low and high byte: slot 300 gives
  // red 44, green 1.
  for (int slot = 0; slot < slots; ++slot) {
    entries[slot] =
        PALETTEENTRY{LOBYTE(static_cast<unsigned>(slot)), HIBYTE(static_cast<unsigned>(slot)), 0, PC_EXPLICIT};
  }
  const HPALETTE palette = CreatePalette(logPalette);
  GlobalUnlock(block);
  GlobalFree(block);
  return palette;
}

HGLOBAL DdbToPackedDib(HBITMAP bitmap, HPALETTE palette) {
  BITMAP info;
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0) return HGLOBAL{};
  BITMAPINFOHEADER header;
  // The DIB takes the screen bitmap's depth: 1 plane of 8 bits gives an 8-bit DIB with a colour
  // table.
  FillDibHeader(header, info.bmWidth, info.bmHeight, info.bmPlanes * info.bmBitsPixel);

  // One block holds the header, the colour table and the pixels, in that order, as DibPixels
  // expects.
  const HGLOBAL dib =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header.biSize + DibColorTableBytes(header) + header.biSizeImage);
  if (!dib) return HGLOBAL{};
  auto* block = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  if (!block) {
    GlobalFree(dib);
    return HGLOBAL{};
  }
  *block = header;
  const bool converted = ConvertThroughScreen(bitmap, info.bmHeight, palette, *block);
  // The block is unlocked whether or not the conversion worked, and handed back unlocked.
  GlobalUnlock(dib);
  if (!converted) {
    GlobalFree(dib);
    return HGLOBAL{};
  }
  return dib;
}

void ShowDibError(int code) {
  const char* text = nullptr;
  switch (code) {
    case kDibErrorPaletteMemory: text = "Error creating palette!"; break;
    case kDibErrorNoDc: text = "Error getting a DC!"; break;
    // Any other code shows no box.
    default: return;
  }
  MessageBox(GetFocus(), text, nullptr, MB_OK | MB_ICONHAND);
}
