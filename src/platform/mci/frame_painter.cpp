#include "mci/frame_painter.h"

#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "gdi/dib.h"
#include "gdi/direct_blit.h"

namespace win16 {
namespace {

// Larger destinations are drawn by GDI stretching the picture at its own size, so a runaway
// "put destination" cannot make the device allocate without bound.
constexpr long kMaxRenderPixels = 4096L * 4096L;
constexpr int kCubeLevels = 6;  // 216 colours fit among the 236 free hardware slots
// Rendered into a buffer of our own, rows are padded for the scaler's overrun
// (kRenderOverrunBytes); straight into the screen, only widths of whole blocks are drawn, so the
// pixels right of the picture stay.
constexpr int kWholeBlockPixels = 16;

std::vector<PALETTEENTRY> colourCube() {
  std::vector<PALETTEENTRY> entries;
  for (int r = 0; r < kCubeLevels; ++r)
    for (int g = 0; g < kCubeLevels; ++g)
      for (int b = 0; b < kCubeLevels; ++b)
        entries.push_back({static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
  return entries;
}

std::vector<PALETTEENTRY> clipEntries(const VideoPalette& palette) {
  std::vector<PALETTEENTRY> entries;
  for (const PaletteEntry& e : palette) entries.push_back({e.red, e.green, e.blue, 0});
  return entries;
}

HPALETTE makePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(entries.size());
  std::memcpy(log->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
  return CreatePalette(log);
}

BITMAPINFOHEADER* headerOf(std::vector<BYTE>& dib) { return reinterpret_cast<BITMAPINFOHEADER*>(dib.data()); }

}  // namespace

bool FramePainter::ShownPicture::sameDrawingAs(const ShownPicture& other) const {
  return serial == other.serial && slots == other.slots && colours == other.colours && entries == other.entries;
}

FramePainter::~FramePainter() {
  if (palette_) DeleteObject(palette_);
}

void FramePainter::prepare(const VideoDecoder& video) {
  shown_.reset();  // picture serials start again with each clip
  if (palette_ || !display().screen().isPalettised()) return;
  clipPalette_ = video.isPalettised();
  if (clipPalette_) {
    shownPalette_ = video.palette();
    palette_ = makePalette(clipEntries(shownPalette_));
  } else {
    palette_ = makePalette(colourCube());
  }
}

void FramePainter::followClipPalette(const VideoDecoder& video) {
  if (!clipPalette_ || video.palette() == shownPalette_) return;
  shownPalette_ = video.palette();
  const std::vector<PALETTEENTRY> entries = clipEntries(shownPalette_);
  SetPaletteEntries(palette_, 0, static_cast<UINT>(entries.size()), entries.data());
}

void FramePainter::realize(HDC dc, bool background) {
  if (!palette_ || !dc) return;
  SelectPalette(dc, palette_, background ? TRUE : FALSE);
  RealizePalette(dc);
}

std::optional<bool> FramePainter::drawTrueColour(VideoDecoder& video, HDC dc, const RECT& dest) {
  const int width = dest.right;
  const int height = dest.bottom;
  ShownPicture now;
  now.serial = video.pictureSerial();
  if (shown_ && shown_->sameDrawingAs(now) && StillShown(dc, dest.left, dest.top, width, height, shown_->area))
    return true;
  shown_.reset();
  DrawnArea area;
  if (width % kWholeBlockPixels == 0) {
    const InPlace result = FillBgrxRowsInPlace(
        dc, dest.left, dest.top, width, height,
        [&](BYTE* rows, std::size_t stride) {
          return video.render(rows, width, height, static_cast<std::ptrdiff_t>(stride), FramePixels::Bgrx32);
        },
        area);
    if (result == InPlace::Drawn) {
      shown_ = ShownPicture{now.serial, area, {}, {}, {}};
      // Drawn straight into the screen: the copy a covered window needed (a whole picture, 33 MB
      // at 4K) is not kept for the rest of the clip.
      std::vector<BYTE>().swap(picture_);
    }
    if (result != InPlace::Unavailable) return result == InPlace::Drawn;
  }
  const std::size_t pictureStride = static_cast<std::size_t>(width) * 4;
  picture_.resize(pictureStride * static_cast<std::size_t>(height) + kRenderOverrunBytes);
  if (!video.render(picture_.data(), width, height, static_cast<std::ptrdiff_t>(pictureStride), FramePixels::Bgrx32))
    return false;
  const auto copy = [&](BYTE* rows, std::size_t stride) {
    for (int y = 0; y < height; ++y)
      std::memcpy(rows + static_cast<std::size_t>(y) * stride,
                  picture_.data() + static_cast<std::size_t>(y) * pictureStride, pictureStride);
    return true;
  };
  if (FillBgrxRowsInPlace(dc, dest.left, dest.top, width, height, copy, area) == InPlace::Drawn) {
    shown_ = ShownPicture{now.serial, area, {}, {}, {}};
    return true;
  }
  // Part of the destination is covered: copied through the clip rectangles.
  if (BlitBgrxRows(dc, dest.left, dest.top, width, height, picture_.data(), pictureStride)) return true;
  return std::nullopt;
}

bool FramePainter::draw(VideoDecoder& video, HDC dc, const RECT& dest, bool background) {
  if (!video.hasPicture() || !dc) return false;
  if (dest.right <= 0 || dest.bottom <= 0) return true;  // an empty destination shows nothing

  const bool stretchByGdi = static_cast<long>(dest.right) * dest.bottom > kMaxRenderPixels;
  if (!palette_) {
    // A true-colour screen takes the decoder's B,G,R,0 rows as they are.
    if (!stretchByGdi)
      if (const std::optional<bool> drawn = drawTrueColour(video, dc, dest)) return *drawn;
    return drawThroughDib(video, dc, dest, stretchByGdi);
  }
  followClipPalette(video);
  const HPALETTE previous = SelectPalette(dc, palette_, background ? TRUE : FALSE);
  RealizePalette(dc);
  // Drawn again from the same picture through the same slots, the screen would not change.
  ShownPicture now{video.pictureSerial(), DrawnArea{}, paletteEntries(), RealizedSlots(palette_),
                   clipPalette_ ? video.palette() : VideoPalette{}};
  bool drawn;
  if (!stretchByGdi && shown_ && shown_->sameDrawingAs(now) &&
      StillShown(dc, dest.left, dest.top, dest.right, dest.bottom, shown_->area)) {
    drawn = true;
  } else {
    shown_.reset();
    drawn = drawThroughDib(video, dc, dest, stretchByGdi);
    if (drawn && !stretchByGdi)
      if (const std::optional<DrawnArea> area = WhollyVisibleArea(dc, dest.left, dest.top, dest.right, dest.bottom)) {
        now.area = *area;
        shown_ = std::move(now);
      }
  }
  if (previous) SelectPalette(dc, previous, TRUE);
  return drawn;
}

std::vector<PALETTEENTRY> FramePainter::paletteEntries() const {
  std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette_, 0, 0, nullptr));
  GetPaletteEntries(palette_, 0, static_cast<UINT>(entries.size()), entries.data());
  return entries;
}

bool FramePainter::drawThroughDib(VideoDecoder& video, HDC dc, const RECT& dest, bool stretchByGdi) {
  const int width = stretchByGdi ? video.width() : dest.right;
  const int height = stretchByGdi ? video.height() : dest.bottom;
  const bool indexed = clipPalette_ && palette_;
  const int bits = indexed ? 8 : 24;
  const int colours = indexed ? 256 : 0;
  const std::size_t stride = dibRowBytes(width, bits);
  const std::size_t headerBytes = sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(colours) * sizeof(RGBQUAD);
  // Every row is rendered in full, so the block needs no clearing between frames.
  dib_.resize(headerBytes + stride * static_cast<std::size_t>(height) + kRenderOverrunBytes);
  BYTE* rows = dib_.data() + headerBytes;

  if (indexed) {
    if (!video.render(rows, width, height, static_cast<std::ptrdiff_t>(stride), FramePixels::Indexed8)) return false;
    auto* table = reinterpret_cast<RGBQUAD*>(dib_.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& e = video.palette()[static_cast<std::size_t>(i)];
      table[i] = {e.blue, e.green, e.red, 0};
    }
  } else if (!video.render(rows, width, height, static_cast<std::ptrdiff_t>(stride), FramePixels::Bgr24)) {
    return false;
  }

  BITMAPINFOHEADER& h = *headerOf(dib_);
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = -height;  // rows are top-down
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_RGB;
  h.biClrUsed = static_cast<DWORD>(colours);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib_.data());
  const int drawn = stretchByGdi ? StretchDIBits(dc, dest.left, dest.top, dest.right, dest.bottom, 0, 0, width, height,
                                                 rows, info, DIB_RGB_COLORS, SRCCOPY)
                                 : SetDIBitsToDevice(dc, dest.left, dest.top, width, height, 0, 0, 0,
                                                     static_cast<UINT>(height), rows, info, DIB_RGB_COLORS);
  return drawn != 0;
}

}  // namespace win16
