// Writes a test clip whose every frame shows its own number as a pattern of cells:
//   make_clip OUT [WIDTHxHEIGHT] [FRAMES] [mpeg4|mjpeg|h264|raw24|raw8]
#include <cstdio>
#include <string>

#include "media_fixtures.h"

using quenzar::testing::ClipShape;
using quenzar::testing::VideoCodec;

// Exits with 64 on any usage error and 1 when encoding is unavailable; given only OUT, it writes
// 50 frames of 320 x 240 at 25 a second, two seconds of MPEG-4.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: make_clip OUT [WIDTHxHEIGHT] [FRAMES] [mpeg4|mjpeg|h264|raw24|raw8]\n");
    return 64;
  }
  ClipShape shape{320, 240, 50, 25};
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &shape.width, &shape.height) != 2) {
    std::fprintf(stderr, "make_clip: size must be WIDTHxHEIGHT\n");
    return 64;
  }
  if (argc > 3) shape.frames = std::stoi(argv[3]);
  if (shape.width < 16 || shape.height < 16 || shape.width > 4096 || shape.height > 4096 || shape.frames < 1) {
    std::fprintf(stderr, "make_clip: size or frame count out of range\n");
    return 64;
  }
  const std::string kind = argc > 4 ? argv[4] : "mpeg4";
  // The raw kinds always write an AVI, whatever the extension of OUT.
  if (kind == "raw24" || kind == "raw8") {
    quenzar::testing::writeRawAvi(argv[1], shape, kind == "raw8" ? 8 : 24);
    return 0;
  }
  // An unrecognised kind maps to MPEG-4 here, but is rejected just below before anything is
  // encoded.
  const VideoCodec codec = kind == "mjpeg" ? VideoCodec::Mjpeg : kind == "h264" ? VideoCodec::H264 : VideoCodec::Mpeg4;
  if (kind != "mpeg4" && kind != "mjpeg" && kind != "h264") {
    std::fprintf(stderr, "make_clip: unknown kind %s\n", kind.c_str());
    return 64;
  }
  // The extension of OUT picks the container.
  if (!quenzar::testing::encodeClip(argv[1], codec, shape)) {
    std::fprintf(stderr, "make_clip: this machine's libraries cannot encode %s\n", kind.c_str());
    return 1;
  }
  return 0;
}
