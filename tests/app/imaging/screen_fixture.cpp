/*
 * Gives the screen tests windows they can paint with known colours, and packed DIBs built by hand.
 * SetUp takes the screen depth from the overridable ScreenBits before the base harness starts,
 * then registers a window class that skips background erasing, so a captured window shows only
 * what a test painted. MakePackedDib writes the header, the colour table and bottom-up rows into
 * one zero-filled global block. BlockBytes reads a block back at its reported size.
 */
#include "screen_fixture.h"

#include <algorithm>
#include <cstring>

#include "imaging/packed_dib.h"

namespace quenzar::testing {

using namespace win16;

namespace {

constexpr const char* kTargetClass = "CaptureTarget";

LRESULT TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;  // the test paints everything itself
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void ScreenTest::SetUp() {
  // The depth is filled in before HarnessTest::SetUp runs, so a subclass's ScreenBits override is
  // in place for the session that call starts.
  options.screenBits = ScreenBits();
  HarnessTest::SetUp();
  WNDCLASS wc;
  wc.lpfnWndProc = TargetProc;
  wc.lpszClassName = kTargetClass;
  RegisterClass(&wc);
}

HWND ScreenTest::MakeWindow(const RECT& clientOnScreen) {
  const HWND window = CreateWindow(kTargetClass, "", WS_POPUP | WS_VISIBLE, clientOnScreen.left, clientOnScreen.top,
                                   clientOnScreen.right - clientOnScreen.left,
                                   clientOnScreen.bottom - clientOnScreen.top, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  // Running the harness until idle handles the creation messages before a test paints into the
  // window or captures it.
  harness.runUntilIdle();
  return window;
}

void ScreenTest::Paint(HWND window, const RECT& rect, COLORREF colour) {
  const HDC dc = GetDC(window);
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

void ScreenTest::PaintPixel(HWND window, int x, int y, COLORREF colour) {
  const HDC dc = GetDC(window);
  SetPixel(dc, x, y, colour);
  ReleaseDC(window, dc);
}

std::vector<std::uint8_t> BlockBytes(HGLOBAL block) {
  const DWORD size = GlobalSize(block);
  const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
  std::vector<std::uint8_t> bytes(data, data + size);
  GlobalUnlock(block);
  return bytes;
}

HGLOBAL MakePackedDib(int width, int height, int bits, const std::vector<RGBQUAD>& colours,
                      const std::function<std::uint32_t(int x, int y)>& pixel, std::uint32_t extraBytes) {
  BITMAPINFOHEADER header;
  FillDibHeader(header, width, height, bits);
  header.biBitCount = static_cast<WORD>(bits);  // 16 or 32 too, for frames the writer refuses
  header.biSizeImage = static_cast<DWORD>(DibRowBytes(header) * static_cast<std::size_t>(height));
  const DWORD tableBytes = DibColorTableBytes(header);
  const HGLOBAL dib =
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header.biSize + tableBytes + header.biSizeImage + extraBytes);
  auto* block = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  *block = header;
  // At most the table's size is copied. Fewer colours leave the rest of the table zero, and more
  // are cut off.
  const std::size_t given = std::min<std::size_t>(tableBytes, colours.size() * sizeof(RGBQUAD));
  if (given > 0) std::memcpy(reinterpret_cast<std::uint8_t*>(block) + header.biSize, colours.data(), given);
  std::uint8_t* rows = DibPixels(*block);
  const std::size_t rowBytes = DibRowBytes(header);
  for (int y = 0; y < height; ++y) {
    // DIB rows run bottom-up, so the top row lands last: with height 4, y = 0 is written to stored
    // row 3.
    std::uint8_t* row = rows + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t value = pixel(x, y);
      switch (bits) {
        // The leftmost pixel takes the high bit: x = 10 sets bit 5 of byte 1.
        case 1: row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | ((value & 1) << (7 - x % 8))); break;
        // An even x takes the high nibble: x = 3 goes to the low nibble of byte 1.
        case 4: row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((value & 0xF) << (x % 2 == 0 ? 4 : 0))); break;
        case 8: row[x] = static_cast<std::uint8_t>(value); break;
        case 24:
          // A COLORREF is stored in the order blue, green, red.
          row[3 * x] = GetBValue(value);
          row[3 * x + 1] = GetGValue(value);
          row[3 * x + 2] = GetRValue(value);
          break;
        // Other depths, such as 16 and 32, keep the zeroed pixel bytes.
        default: break;
      }
    }
  }
  GlobalUnlock(dib);
  return dib;
}

}  // namespace quenzar::testing
