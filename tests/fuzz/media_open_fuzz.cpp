// The media open path on mutated clips: a video clip of every fixture codec, a wave file and
// MIDI files, opened through the string interface as the program opens them, sought and stepped
// a little with the frame drawn into a window, played for a moment of virtual time, then
// closed. Input: one byte choosing the file's extension (and so the device, or probing) in its
// low bits and whether to play in its top bit, then the file. Playing MIDI loads the sound font
// (slow), so the seeds play only one of the MIDI files. Built twice: on a true-colour screen and,
// with SCREEN_BITS=8, on a palettised one, where the device keeps a palette of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "ffmpeg_cli.h"
#include "fuzz_support.h"
#include "kernel/session.h"
#include "media_fixtures.h"
#include "user/event_loop.h"
#include "win16/mci.h"
#include "win16/user.h"

namespace {

using namespace win16;
using quenzar::fuzz::expect;
using namespace quenzar::testing;

// Known devices by extension; "bin" has none and is probed.
constexpr const char* kExtensions[] = {"avi", "wav", "mid", "rmi", "mp4", "bin"};
constexpr std::size_t kKinds = std::size(kExtensions);

constexpr std::uint8_t kPlay = 0x80;

#ifndef SCREEN_BITS
#define SCREEN_BITS 24
#endif

std::uint8_t selector(const char* extension, bool play) {
  std::uint8_t kind = 0;
  while (kind < kKinds && std::string(kExtensions[kind]) != extension) ++kind;
  return static_cast<std::uint8_t>(kind | (play ? kPlay : 0));
}

std::vector<quenzar::fuzz::Seed> seeds() {
  quenzar::fuzz::ScratchDir dir;
  std::vector<quenzar::fuzz::Seed> out;
  const auto add = [&](const std::string& name, const char* extension, std::vector<std::uint8_t> file,
                       bool play = true) {
    file.insert(file.begin(), selector(extension, play));
    out.push_back({name, std::move(file)});
  };
  const auto addFile = [&](const std::string& name, const char* extension, const std::string& path) {
    add(name, extension, readBytes(path));
  };
  const ClipShape shape{32, 24, 6, 25};
  writeRawAvi(dir.file("raw24.avi"), shape, 24);
  addFile("raw24", "avi", dir.file("raw24.avi"));
  writeRawAvi(dir.file("raw8.avi"), shape, 8, {2, 3});
  addFile("raw8-repeats", "avi", dir.file("raw8.avi"));
  if (encodeClip(dir.file("mpeg4.avi"), VideoCodec::Mpeg4, shape, {3, 1}))
    addFile("mpeg4", "avi", dir.file("mpeg4.avi"));
  // B pictures in AVI, whose presentation order is worked out: packed the DivX way, and H.264.
  if (encodeClip(dir.file("packed.avi"), VideoCodec::Mpeg4, shape, {3, 1, true}))
    addFile("mpeg4-packed", "avi", dir.file("packed.avi"));
  if (encodeClip(dir.file("h264.avi"), VideoCodec::H264, shape, {3, 2}))
    addFile("h264-bframes", "avi", dir.file("h264.avi"));
  if (encodeClip(dir.file("mjpeg.avi"), VideoCodec::Mjpeg, shape)) addFile("mjpeg", "avi", dir.file("mjpeg.avi"));
  if (encodeClip(dir.file("h264.mp4"), VideoCodec::H264, shape, {3, 1})) addFile("h264", "mp4", dir.file("h264.mp4"));
  // Trimmed by stream copy (an edit list hiding the pictures before the cut), and coded video
  // stored without its codec's code, which reads as pictures far too short.
  const ClipShape longer{32, 24, 12, 25};
  if (encodeClip(dir.file("long.mp4"), VideoCodec::H264, longer, {6, 2}) &&
      runFfmpeg({"-ss", "0.2", "-i", dir.file("long.mp4"), "-c", "copy", dir.file("cut.mp4")}))
    addFile("h264-trimmed", "mp4", dir.file("cut.mp4"));
  if (encodeClip(dir.file("coded.avi"), VideoCodec::H264, shape, {3, 0}) &&
      runFfmpeg({"-i", dir.file("coded.avi"), "-c", "copy", "-tag:v", "0", dir.file("nofourcc.avi")}))
    addFile("no-fourcc", "avi", dir.file("nofourcc.avi"));
  writeWav(dir.file("tone.wav"), 120, 8000, 1);
  addFile("wave", "wav", dir.file("tone.wav"));
  writeWav(dir.file("stereo.wav"), 60, 11025, 2);
  addFile("wave-probed", "bin", dir.file("stereo.wav"));
  add("midi", "mid", tempoChangeMidi(), false);
  add("rmi", "rmi", rmiBytes(tempoChangeMidi()));
  return out;
}

LRESULT windowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// A visible popup the video device draws into, made once.
HWND videoWindow() {
  static const HWND window = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = "FuzzVideo";
    RegisterClass(&wc);
    return CreateWindow("FuzzVideo", "", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  }();
  return window;
}

MCIERROR send(const std::string& command) { return mciSendString(command.c_str(), nullptr, 0, HWND{}); }

// The answer's number, or -1 when the command failed or its answer is not a number.
long number(const std::string& command) {
  char reply[128] = "";
  if (mciSendString(command.c_str(), reply, sizeof reply, HWND{}) != 0) return -1;
  char* end = nullptr;
  const long n = std::strtol(reply, &end, 10);
  return end != reply && *end == '\0' ? n : -1;
}

void dispatchWaiting() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
}

// Runs the loop for `ms` of virtual time, stopping at every due event on the way, so playback
// decodes and sounds as it would in the program.
void advance(Millis ms) {
  Clock& clock = Session::current().clock();
  const Millis target = clock.now() + ms;
  dispatchWaiting();
  for (auto next = nextDueTime(); next && *next <= target; next = nextDueTime()) {
    clock.advanceTo(*next);
    dispatchWaiting();
  }
  clock.advanceTo(target);
  dispatchWaiting();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  av_log_set_level(AV_LOG_QUIET);  // damaged files are the point; their complaints are noise
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  quenzar::fuzz::platform(SCREEN_BITS);
  videoWindow();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const std::string path =
      quenzar::fuzz::platform().file(std::string("clip.") + kExtensions[(data[0] & ~kPlay) % kKinds]);
  quenzar::fuzz::writeFile(path, data + 1, size - 1);
  if (send("open \"" + path + "\" alias clip wait") != 0) return 0;

  send("window clip handle " + std::to_string(videoWindow().value()));
  send("put clip destination at 3 2 45 37");
  const long length = number("status clip length");
  expect(length >= 0, "an open clip has a length");
  const std::vector<std::string> moves = {"seek clip to end wait",
                                          "step clip by -1",
                                          "step clip",
                                          "seek clip to " + std::to_string(length / 2) + " wait",
                                          "seek clip to start",
                                          "step clip by 2",
                                          "set clip seek exactly off",
                                          "seek clip to " + std::to_string(length / 3),
                                          "update clip"};
  for (const std::string& command : moves) {
    send(command);
    const long position = number("status clip position");
    expect(position >= 0 && position <= length, "the position stays within the clip");
  }
  if (send("set clip time format ms") == 0) {
    const long ms = number("status clip length");
    send("seek clip to " + std::to_string(ms / 2) + " wait");
  }
  send("set clip time format frames");
  if ((data[0] & kPlay) && send("play clip from 0") == 0) {
    advance(150);
    send("play clip reverse");
    advance(100);
  }
  send("close clip");
  return 0;
}
