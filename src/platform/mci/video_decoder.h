// Frame-exact access to the video stream of a media file: positions 0..lastFrame() are the
// clip's frames in presentation order. Host-level engine under the video device; it knows
// nothing of windows or DCs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "win16/mci.h"
#include "win16/types.h"

namespace win16 {

struct PaletteEntry {
  BYTE red = 0;
  BYTE green = 0;
  BYTE blue = 0;
  friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
using VideoPalette = std::array<PaletteEntry, 256>;

// The scaler writes rows in blocks of pixels: render() may write up to this many bytes past the
// end of the last row it is given, where the width is not a whole number of blocks.
inline constexpr std::size_t kRenderOverrunBytes = 256;

// Pixel layouts a frame can be rendered into; rows are top-down.
enum class FramePixels {
  Bgrx32,    // 4 bytes per pixel: blue, green, red, 0 (the true-colour screen)
  Bgr24,     // 3 bytes per pixel: blue, green, red (a 24-bit DIB's rows)
  Indexed8,  // 1 byte per pixel, indices into palette(); palettised clips only
};

class VideoDecoder {
 public:
  enum class SeekMode {
    Exact,     // the frame asked for
    KeyFrame,  // a seek that has to restart from a key frame stops at the first frame it decodes
  };
  // Work done so far, so callers and tests can see what a seek cost.
  struct Counters {
    long framesDecoded = 0;  // frames the codec has produced
    long streamSeeks = 0;    // repositionings of the demuxer
  };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(VideoDecoder&&) noexcept;
  VideoDecoder& operator=(VideoDecoder&&) noexcept;

  // Opens the file and indexes its video frames (reading, not decoding, every packet once).
  // Answers 0 or an MCI error: MCIERR_FILE_NOT_FOUND, MCIERR_INVALID_FILE,
  // MCIERR_CANNOT_LOAD_DRIVER, MCIERR_OUT_OF_MEMORY.
  MCIERROR open(const std::string& path);
  void close();
  bool isOpen() const;

  long frameCount() const;
  long lastFrame() const { return frameCount() - 1; }
  // The picture's size as shown: turned as the stream's display matrix says.
  int width() const;
  int height() const;
  double framesPerSecond() const;
  long durationMs() const;
  // Start time of a frame from the clip's start, and the frame showing at a time.
  long frameToMs(long frame) const;
  long msToFrame(long ms) const;

  // Whether the file holds a sound track beside the video.
  bool hasSoundTrack() const;
  bool isPalettised() const;
  // The current frame's palette (before any seek, the clip's own); all black for true colour.
  const VideoPalette& palette() const;

  // The frame whose picture is held, -1 before the first seek.
  long position() const;
  // Moves to `frame`: the current frame costs nothing, the next one a single decode, anything
  // else a demuxer seek to the key frame before it and decoding forward. A frame that cannot be
  // decoded shows the last good one. MCIERR_OUTOFRANGE outside 0..lastFrame().
  MCIERROR seek(long frame, SeekMode mode = SeekMode::Exact);
  bool hasPicture() const;
  // Whether the picture held is the current position's own: false when that position's picture
  // could not be decoded (a damaged packet) and another frame's stands in for it.
  bool pictureIsOwn() const;
  // Changes whenever the held picture does, so a caller can tell it still has this picture
  // drawn. Counts from 0 again after open().
  std::uint64_t pictureSerial() const;
  // When on, a one-frame step forward starts decoding the frame after it on a worker thread, so
  // that the next step only takes it over; any other call waits for the worker first. Off after
  // open.
  void setDecodeAhead(bool on);

  // Converts the held picture, turned as shown and scaled to width x height, into `pixels`, with
  // the stream's own colour matrix and range (those ffmpeg assumes where it has none). False
  // when there is no picture, the buffer is unusable or Indexed8 is asked of a true-colour clip.
  bool render(BYTE* pixels, int width, int height, std::ptrdiff_t stride, FramePixels format);

  const Counters& counters() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win16
