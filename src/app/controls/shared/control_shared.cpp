/*
 * Keeps the checkerboard brush and the thumb bitmap that all controls share in the controlShared
 * record, making each for its first user, counting acquires and deleting it at the last release.
 * CheckSysColors compares four system colours with those of the last change and, on a difference,
 * remakes both objects for their current users and raises colorGeneration. The stored instance
 * owns the brush and supplies the thumb resource, so it is set at class registration before any
 * acquire.
 */
#include "control_shared.h"

#include <algorithm>
#include <cstdint>

#include "mapped_bitmap.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kWatchedColours[4] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME};
constexpr WORD kSetObjectOwnerOrdinal = 461;

// A 1-bit 8 x 8 DIB: one-pixel checkerboard of the face (0) and highlight (1) colours.
struct CheckerboardDib {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
  DWORD rows[8];  // each row one byte of pattern, padded to 4 bytes
};

RGBQUAD QuadOf(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

HBITMAP MakeDitherBitmap() {
  CheckerboardDib dib{};
  dib.header.biSize = sizeof(BITMAPINFOHEADER);
  dib.header.biWidth = 8;
  dib.header.biHeight = 8;
  dib.header.biPlanes = 1;
  dib.header.biBitCount = 1;
  dib.colours[0] = QuadOf(GetSysColor(COLOR_BTNFACE));
  dib.colours[1] = QuadOf(GetSysColor(COLOR_BTNHIGHLIGHT));
  // Alternate rows take complementary bit patterns, so neighbouring pixels differ down as well as
  // across.
  for (int row = 0; row < 8; ++row) dib.rows[row] = row % 2 ? 0x55 : 0xAA;
  const HDC screen = GetDC(HWND{});
  // Header, colour table and rows lie back to back in the struct, so its address serves as the
  // BITMAPINFO.
  const HBITMAP bitmap = CreateDIBitmap(screen, &dib.header, CBM_INIT, dib.rows,
                                        reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS);
  ReleaseDC(HWND{}, screen);
  return bitmap;
}

// Hands a shared object to the program's instance where GDI offers that, so it outlives the
// window that happened to make it.
void GiveToProgram(HGDIOBJ object) {
  const HMODULE gdi = GetModuleHandle("GDI");
  if (!gdi) return;
  // Found by ordinal at run time; without that export the object stays with its creator.
  const FARPROC setOwner = GetProcAddress(gdi, kSetObjectOwnerOrdinal);
  if (!setOwner) return;
  reinterpret_cast<void (*)(HGDIOBJ, HINSTANCE)>(setOwner)(object, controlShared.instance);
}

}  // namespace

void SetControlSharedInstance(HINSTANCE instance) { controlShared.instance = instance; }

BOOL RegisterControlClass(HINSTANCE instance, const char* className, WNDPROC procedure, HBRUSH background) {
  SetControlSharedInstance(instance);
  WNDCLASS wc;
  // An existing class counts as success; wc is reset because GetClassInfo may have filled it.
  if (GetClassInfo(instance, className, &wc)) return TRUE;
  wc = WNDCLASS{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  // Room for window word 0, where the toolbar keeps its record's local handle.
  wc.cbWndExtra = 2;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  return RegisterClass(&wc) ? TRUE : FALSE;
}

BOOL AcquireDitherBrush(bool rebuild) {
  ControlShared& s = controlShared;
  if (rebuild && s.ditherUsers == 0) return TRUE;
  if (!rebuild && s.ditherUsers > 0) {
    ++s.ditherUsers;
    return TRUE;
  }
  const HBITMAP pattern = MakeDitherBitmap();
  if (!pattern) return FALSE;
  const HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  if (!brush) return FALSE;
  GiveToProgram(brush);
  // The old object is deleted only after the new one exists, so a failure keeps the old one
  // drawing.
  if (s.ditherBrush) DeleteObject(s.ditherBrush);
  s.ditherBrush = brush;
  if (!rebuild) s.ditherUsers = 1;
  return TRUE;
}

void ReleaseDitherBrush() {
  ControlShared& s = controlShared;
  // Example: two acquires give 2; the first release leaves 1 and the brush, the second reaches 0
  // and deletes it.
  if (--s.ditherUsers > 0) return;
  if (s.ditherBrush) DeleteObject(s.ditherBrush);
  s.ditherBrush = HBRUSH{};
  s.ditherUsers = 0;
}

BOOL AcquireThumbBitmap(bool rebuild) {
  ControlShared& s = controlShared;
  if (rebuild && s.thumbUsers == 0) return TRUE;
  if (!rebuild && s.thumbUsers > 0) {
    ++s.thumbUsers;
    return TRUE;
  }
  const HBITMAP bitmap = LoadMappedBitmap(s.instance, kThumbResource, kMapWithMask, nullptr, 0);
  if (!bitmap) return FALSE;
  if (s.thumbBitmap) DeleteObject(s.thumbBitmap);
  s.thumbBitmap = bitmap;
  if (!rebuild) s.thumbUsers = 1;
  return TRUE;
}

void ReleaseThumbBitmap() {
  ControlShared& s = controlShared;
  if (--s.thumbUsers > 0) return;
  if (s.thumbBitmap) DeleteObject(s.thumbBitmap);
  s.thumbBitmap = HBITMAP{};
  s.thumbUsers = 0;
}

void CheckSysColors() {
  ControlShared& s = controlShared;
  for (int i = 0; i < 4; ++i) s.sysColors[i] = GetSysColor(kWatchedColours[i]);
  if (std::equal(std::begin(s.sysColors), std::end(s.sysColors), std::begin(s.lastSysColors))) return;
  ++s.colorGeneration;
  // An object that cannot be remade keeps its old colours and still draws.
  static_cast<void>(AcquireDitherBrush(true));
  static_cast<void>(AcquireThumbBitmap(true));
  // Recorded even when a rebuild failed, so it is not retried until the colours change again.
  std::copy(std::begin(s.sysColors), std::end(s.sysColors), std::begin(s.lastSysColors));
}

void FillSolid(HDC dc, int x, int y, int width, int height, COLORREF colour) {
  SetBkColor(dc, colour);
  const RECT r{x, y, x + width, y + height};
  // An opaque ExtTextOut with no text fills the rectangle with the background colour; the DC keeps
  // that colour afterwards.
  ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}
