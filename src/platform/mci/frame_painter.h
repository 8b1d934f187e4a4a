// Draws the video decoder's current picture into a DC through GDI: as a 24-bit DIB on a
// true-colour screen; on an 8-bit screen through a palette of the device's own (the clip's for
// palettised clips, a colour cube for true-colour ones), selected and realised for each draw.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gdi/direct_blit.h"
#include "mci/video_decoder.h"
#include "win16/gdi.h"
#include "win16/types.h"

namespace win16 {

class FramePainter {
 public:
  FramePainter() = default;
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Makes the palette when the screen needs one; call once the clip is open.
  void prepare(const VideoDecoder& video);
  // 0 on a true-colour screen.
  HPALETTE palette() const { return palette_; }

  // Draws the held picture scaled into `dest` (left, top, width, height) of `dc`. False when
  // the decoder has no picture or GDI refused the drawing.
  bool draw(VideoDecoder& video, HDC dc, const RECT& dest, bool background = false);
  // Selects and realises the palette in `dc` (no-op without one).
  void realize(HDC dc, bool background);

 private:
  // Updates the palette when a palettised clip's current colours differ from it.
  void followClipPalette(const VideoDecoder& video);
  // The true-colour screen's way: the decoder renders into the screen's own rows when all of the
  // destination is visible, and a picture still shown there is not drawn again (an export seeks
  // to each frame twice). Whether it was drawn; nullopt when the DC is not true colour.
  std::optional<bool> drawTrueColour(VideoDecoder& video, HDC dc, const RECT& dest);

  // Draws through a DIB handed to GDI: rows of palette indices for a palettised clip on an 8-bit
  // screen, 24-bit rows otherwise.
  bool drawThroughDib(VideoDecoder& video, HDC dc, const RECT& dest, bool stretchByGdi);
  std::vector<PALETTEENTRY> paletteEntries() const;

  // The picture last drawn over all of its destination, where, and what else its pixels came
  // from: through a palette, its entries and the slots they were realised to, and the colours of
  // a palettised clip's indices.
  struct ShownPicture {
    std::uint64_t serial = 0;
    DrawnArea area;
    std::vector<PALETTEENTRY> entries;
    std::vector<BYTE> slots;
    VideoPalette colours{};

    bool sameDrawingAs(const ShownPicture& other) const;
  };

  HPALETTE palette_;
  bool clipPalette_ = false;
  VideoPalette shownPalette_{};
  std::vector<BYTE> dib_;      // header, colour table and rows handed to GDI
  std::vector<BYTE> picture_;  // true-colour rows copied onto a partly covered true-colour screen
  std::optional<ShownPicture> shown_;
};

}  // namespace win16
