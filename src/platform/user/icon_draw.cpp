#include "icon_draw.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "frame_dc.h"
#include "frame_state.h"
#include "gdi/dib.h"
#include "gdi/display_dc.h"
#include "gdi/text_fit.h"
#include "nonclient_paint.h"
#include "win16/gdi.h"
#include "window_dc.h"
#include "window_ops.h"

namespace win16 {

namespace {

constexpr int kIconSize = 32;
constexpr COLORREF kClear = kClearPixel;
constexpr int kLargestIcon = 256;

using IconImage = std::array<COLORREF, kIconSize * kIconSize>;

void put(IconImage& img, int x, int y, COLORREF c) {
  if (x >= 0 && y >= 0 && x < kIconSize && y < kIconSize) img[static_cast<std::size_t>(y * kIconSize + x)] = c;
}

void box(IconImage& img, RECT r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) put(img, x, y, c);
}

// A disc of colour `c` with a black rim, filling the icon.
void disc(IconImage& img, COLORREF c) {
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      if (d <= 14.5) put(img, x, y, d > 13.5 ? RGB(0, 0, 0) : c);
    }
}

// A glyph drawn from rows of text, '#' inked, scaled by `scale` and centred.
void glyph(IconImage& img, std::initializer_list<std::string_view> rows, int scale, COLORREF c) {
  const int h = static_cast<int>(rows.size()) * scale;
  const int w = static_cast<int>(rows.begin()->size()) * scale;
  const int left = (kIconSize - w) / 2, top = (kIconSize - h) / 2;
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x)
      if (row[static_cast<std::size_t>(x)] == '#')
        box(img, RECT{left + x * scale, top + y * scale, left + (x + 1) * scale, top + (y + 1) * scale}, c);
    ++y;
  }
}

IconImage applicationIcon() {
  IconImage img;
  img.fill(kClear);
  box(img, RECT{2, 4, 30, 28}, RGB(0, 0, 0));
  box(img, RECT{3, 5, 29, 27}, RGB(255, 255, 255));
  box(img, RECT{3, 5, 29, 10}, RGB(0, 0, 128));
  box(img, RECT{3, 5, 8, 10}, RGB(192, 192, 192));
  box(img, RECT{4, 7, 7, 8}, RGB(255, 255, 255));
  box(img, RECT{3, 10, 29, 11}, RGB(0, 0, 0));
  return img;
}

IconImage stockIcon(WORD id) {
  IconImage img;
  img.fill(kClear);
  switch (id) {
    case IDI_HAND:
      disc(img, RGB(255, 0, 0));
      glyph(img, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}, 3, RGB(255, 255, 255));
      break;
    case IDI_QUESTION:
      disc(img, RGB(255, 255, 255));
      glyph(img, {".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#.."}, 2, RGB(0, 0, 128));
      break;
    case IDI_EXCLAMATION:
      disc(img, RGB(255, 255, 0));
      glyph(img, {"#", "#", "#", "#", "#", ".", "#"}, 3, RGB(0, 0, 0));
      break;
    case IDI_ASTERISK:
      disc(img, RGB(255, 255, 255));
      glyph(img, {"#", ".", "#", "#", "#", "#", "#"}, 3, RGB(0, 0, 255));
      break;
    default: return applicationIcon();
  }
  return img;
}

IconPicture pictureOf(const IconImage& img) {
  return IconPicture{kIconSize, kIconSize, std::vector<COLORREF>(img.begin(), img.end())};
}

// Stock icons are the handles LoadIcon answers for IDI_APPLICATION.. IDI_ASTERISK: 1..5.
std::optional<IconPicture> iconPicture(HICON icon) {
  const WORD v = icon.value();
  if (v >= 1 && v <= IDI_ASTERISK - IDI_APPLICATION + 1)
    return pictureOf(stockIcon(static_cast<WORD>(IDI_APPLICATION + v - 1)));
  const auto& icons = frameState().icons;
  if (auto it = icons.find(v); it != icons.end()) return it->second;
  return std::nullopt;
}

void drawPicture(HDC hdc, int x, int y, const IconPicture& p) {
  for (int row = 0; row < p.height; ++row)
    for (int col = 0; col < p.width; ++col)
      if (const COLORREF c = p.pixels[static_cast<std::size_t>(row * p.width + col)]; c != kClear)
        SetPixel(hdc, x + col, y + row, c);
}

template <class T>
T readLE(std::span<const std::byte> bytes, std::size_t at) {
  T v{};
  for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(bytes[at + i]) << (8 * i)));
  return v;
}

int bitsAt(const std::byte* row, int x, int bits) {
  if (bits == 24) return 0;
  const int bit = x * bits;
  const int byte = static_cast<int>(row[bit / 8]);
  return (byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
}

// Decodes a packed icon DIB; nullopt when anything in it does not add up.
std::optional<IconPicture> decodeIconDib(std::span<const std::byte> bits) {
  if (bits.size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
  const DWORD headerSize = readLE<DWORD>(bits, 0);
  const auto width = static_cast<std::int32_t>(readLE<DWORD>(bits, 4));
  const auto doubled = static_cast<std::int32_t>(readLE<DWORD>(bits, 8));
  const WORD bitCount = readLE<WORD>(bits, 14);
  const DWORD compression = readLE<DWORD>(bits, 16);
  const DWORD used = readLE<DWORD>(bits, 32);
  const int height = doubled / 2;
  const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > bits.size() || !knownDepth || compression != 0 ||
      width <= 0 || height <= 0 || width > kLargestIcon || height > kLargestIcon)
    return std::nullopt;
  const std::size_t colours = bitCount <= 8 ? (used ? used : (1u << bitCount)) : 0;
  if (colours > 256) return std::nullopt;
  const std::size_t table = headerSize;
  const std::size_t image = table + colours * 4;
  const std::size_t xorStride = dibRowBytes(width, bitCount), andStride = dibRowBytes(width, 1);
  const std::size_t mask = image + xorStride * static_cast<std::size_t>(height);
  if (mask + andStride * static_cast<std::size_t>(height) > bits.size()) return std::nullopt;

  IconPicture p{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width * height), kClear)};
  for (int y = 0; y < height; ++y) {
    const std::size_t fromBottom = static_cast<std::size_t>(height - 1 - y);
    const std::byte* colourRow = bits.data() + image + fromBottom * xorStride;
    const std::byte* maskRow = bits.data() + mask + fromBottom * andStride;
    for (int x = 0; x < width; ++x) {
      // Where the mask is set the screen shows through.
      if (bitsAt(maskRow, x, 1)) continue;
      COLORREF c;
      if (bitCount == 24) {
        const std::byte* px = colourRow + x * 3;
        c = RGB(static_cast<BYTE>(px[2]), static_cast<BYTE>(px[1]), static_cast<BYTE>(px[0]));
      } else {
        const auto index = static_cast<std::size_t>(bitsAt(colourRow, x, bitCount));
        if (index >= colours) continue;
        const std::size_t q = table + index * 4;
        c = RGB(static_cast<BYTE>(bits[q + 2]), static_cast<BYTE>(bits[q + 1]), static_cast<BYTE>(bits[q]));
      }
      p.pixels[static_cast<std::size_t>(y * width + x)] = c;
    }
  }
  return p;
}

// A title's text keeps this far from each side of its box.
constexpr int kTitleMargin = 2;

// The parent's class background, which an icon's clear pixels and an inactive title stand on;
// 0 when the parent paints its own.
HBRUSH parentBackground(const Window& w) {
  const Window* parent = windowOf(w.parent);
  return parent && parent->windowClass ? parent->windowClass->background : HBRUSH{};
}

// A minimised window's title as it is shown: one line no wider than an icon's cell, so that the
// titles of icons side by side never run into each other; a longer one ends in "...".
struct IconTitle {
  std::string text;
  RECT box;  // in the parent's client coordinates, centred under the icon
};

IconTitle iconTitle(HDC dc, const Window& w) {
  const int room = GetSystemMetrics(SM_CXICONSPACING) - 2 * kTitleMargin;
  IconTitle title{fitWithEllipsis(dc, w.text, room, EllipsisAt::End), RECT{}};
  const int width =
      LOWORD(GetTextExtent(dc, title.text.c_str(), static_cast<int>(title.text.size()))) + 2 * kTitleMargin;
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int left = (w.windowRect.left + w.windowRect.right) / 2 - width / 2;
  title.box = RECT{left, w.windowRect.bottom + 2, left + width, w.windowRect.bottom + 2 + tm.tmHeight};
  return title;
}

// The active window's title wears the caption's colours; the others stand on the parent's
// background, filled so that nothing drawn there before (an active title's bar) shows through.
void drawIconTitle(HDC dc, const Window& w, bool active) {
  if (w.text.empty()) return;
  IconTitle title = iconTitle(dc, w);
  HBRUSH fill = active ? HBRUSH(static_cast<WORD>(COLOR_ACTIVECAPTION + 1)) : parentBackground(w);
  if (!fill) fill = HBRUSH(static_cast<WORD>(COLOR_APPWORKSPACE + 1));
  FillRect(dc, &title.box, fill);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
  DrawText(dc, title.text.c_str(), static_cast<int>(title.text.size()), &title.box,
           DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  const POINT base = parentOriginOnScreen(w);
  const RECT onScreen = offsetRect(title.box, base.x, base.y);
  // A title that moved or shrank leaves its old place to be repainted.
  auto& titles = frameState().iconTitles;
  if (auto it = titles.find(w.handle.value()); it != titles.end() && it->second != onScreen) {
    Region stale(it->second);
    stale.subtract(onScreen);
    invalidateScreenArea(stale);
  }
  titles[w.handle.value()] = onScreen;
}

HGDIOBJ selectIconTitleFont(HDC dc) {
  LOGFONT lf;
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
  return SelectObject(dc, CreateFontIndirect(&lf));
}

void restoreFont(HDC dc, HGDIOBJ old) { DeleteObject(SelectObject(dc, old)); }

}  // namespace

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  const std::optional<IconPicture> picture = iconPicture(icon);
  if (!picture) return FALSE;
  drawPicture(hdc, x, y, *picture);
  return TRUE;
}

HICON createIconFromResourceBits(std::span<const std::byte> bits) {
  std::optional<IconPicture> picture = decodeIconDib(bits);
  FrameState& state = frameState();
  if (!picture || state.nextIcon == 0) return HICON{};
  const WORD handle = state.nextIcon++;
  state.icons[handle] = std::move(*picture);
  return HICON(handle);
}

namespace {

// Loading the same icon again answers the same handle, as the original does.
HICON iconFromResource(HINSTANCE instance, HRSRC image) {
  if (!image) return HICON{};
  auto& loaded = frameState().iconsByResource;
  const auto key = std::make_pair(instance.value(), image.value());
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  const HICON icon = createIconFromResourceBits(ResourceBytes(instance, image));
  if (icon) loaded[key] = icon;
  return icon;
}

}  // namespace

HICON loadIconResource(HINSTANCE instance, ResourceName name) {
  if (const HRSRC group = FindResource(instance, name, RT_GROUP_ICON)) {
    // A directory: a 6-byte header, then 14-byte entries whose last word names the RT_ICON.
    const std::span<const std::byte> dir = ResourceBytes(instance, group);
    if (dir.size() < 6 + 14 || readLE<WORD>(dir, 4) == 0) return HICON{};
    return iconFromResource(instance, FindResource(instance, ResourceName(readLE<WORD>(dir, 6 + 12)), RT_ICON));
  }
  return iconFromResource(instance, FindResource(instance, name, RT_ICON));
}

void drawWindowIcon(HDC dc, const Window& w) {
  const RECT all{0, 0, w.windowRect.right - w.windowRect.left, w.windowRect.bottom - w.windowRect.top};
  // The icon's transparent pixels show the parent's background.
  if (const HBRUSH background = parentBackground(w)) FillRect(dc, &all, background);
  const HICON icon =
      w.windowClass && w.windowClass->icon ? w.windowClass->icon : LoadIcon(HINSTANCE{}, IDI_APPLICATION);
  if (!DrawIcon(dc, 0, 0, icon)) DrawIcon(dc, 0, 0, LoadIcon(HINSTANCE{}, IDI_APPLICATION));
}

void paintIconTitle(const Window& w) {
  const Window* parent = windowOf(w.parent);
  if (!parent) return;
  // The title lies outside the icon window, on the parent, where nothing covers it.
  Region visible = visibleRegion(*parent, true, false);
  for (HWND s : parent->children) {
    if (s == w.handle) break;
    if (const Window* sib = windowOf(s); sib && sib->visibleStyle()) visible.subtract(windowRectOnScreen(*sib));
  }
  const ScopedWindowDC dc(createDisplayDC(clientOriginOnScreen(*parent), visible));
  const HGDIOBJ old = selectIconTitleFont(dc.get());
  drawIconTitle(dc.get(), w, frameLooksActive(w));
  restoreFont(dc.get(), old);
}

void paintMinimizedWindow(Window& w) {
  drawWindowIcon(ScopedWindowDC(acquireWindowDC(w, false, nullptr)).get(), w);
  paintIconTitle(w);
}

void drawIconTitles(HDC dc, const Window& parent) {
  // The DC is the one the parent goes on to paint with: it gets it back as it was.
  const int saved = SaveDC(dc);
  const HGDIOBJ old = selectIconTitleFont(dc);
  for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it)
    if (const Window* c = windowOf(*it); c && c->minimized() && c->visibleStyle())
      drawIconTitle(dc, *c, frameLooksActive(*c));
  restoreFont(dc, old);
  RestoreDC(dc, saved);
}

void dropIconTitle(const Window& w) {
  FrameState& state = frameState();
  const auto it = state.iconTitles.find(w.handle.value());
  if (it == state.iconTitles.end()) return;
  const Region area(it->second);
  state.iconTitles.erase(it);
  invalidateScreenArea(area);
}

}  // namespace win16
