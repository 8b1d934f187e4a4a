// The presentation count that H.264 and HEVC pictures carry in their slice headers (the picture
// order count), read packet by packet through FFmpeg's parser: where a container gives packets in
// decode order only (AVI), it says where each picture is shown without decoding anything.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace win16 {

class PictureCounter {
 public:
  // True for the codecs whose pictures carry such a count.
  static bool counts(AVCodecID codec);

  // Null when the parser cannot be set up for these parameters.
  static std::unique_ptr<PictureCounter> create(const AVCodecParameters& parameters);
  ~PictureCounter();
  PictureCounter(const PictureCounter&) = delete;
  PictureCounter& operator=(const PictureCounter&) = delete;

  // The order key of the picture in `packet` (the next packet in decode order): keys rise in
  // presentation order across the whole stream, with the count's restarts (IDR pictures) taken
  // into account. Nullopt when the packet holds no readable picture (empty, damaged).
  std::optional<std::int64_t> orderKey(const std::uint8_t* data, int size);

 private:
  struct Parts;
  explicit PictureCounter(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace win16
