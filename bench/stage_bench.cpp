// Where the time of one export step goes: the clip stepped with "seek to N wait" into a window
// (decode and draw), the window's client area copied from the screen (capture), and the frame
// written (write), each timed alone over every frame of a clip.
//   stage_bench CLIP OUT_DIR
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/export_settings.h"
#include "export/frame_file.h"
#include "imaging/frame_writer.h"
#include "imaging/packed_dib.h"
#include "imaging/window_capture.h"
#include "kernel/session.h"
#include "program/program_records.h"
#include "shell/start_up.h"
#include "win16/kernel.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;
using WallClock = std::chrono::steady_clock;

namespace {

double msSince(WallClock::time_point start) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

bool send(const std::string& command, char* reply = nullptr, UINT size = 0) {
  return mciSendString(command.c_str(), reply, size, HWND{}) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stage_bench CLIP OUT_DIR\n");
    return 64;
  }
  // The same heap settings as the program's, so that frame-sized blocks are reused as there.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  const std::string outDir = std::string(argv[2]) + "/";
  SessionOptions options;
  options.screenWidth = 1400;
  options.screenHeight = 900;
  Session session(options);
  const HINSTANCE instance = CreateModuleInstance("STAGEBENCH");
  BuildLastFramePath();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Video";
  RegisterClass(&wc);
  if (!send("open \"" + std::string(argv[1]) + "\" alias clip wait")) {
    std::fprintf(stderr, "stage_bench: cannot open %s\n", argv[1]);
    return 1;
  }
  send("set clip time format frames");
  char reply[64] = {};
  send("where clip source", reply, sizeof reply);
  int x = 0, y = 0, width = 0, height = 0;
  std::sscanf(reply, "%d %d %d %d", &x, &y, &width, &height);
  const HWND window =
      CreateWindow("Video", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND{}, HMENU{}, instance, nullptr);
  send("window clip handle " + std::to_string(window.value()));
  send("status clip length", reply, sizeof reply);
  const long length = std::atol(reply);

  for (const auto& [type, name] : {std::pair{kOutputBmp, "bmp"}, std::pair{kOutputTga, "tga"},
                                   std::pair{kOutputGif, "gif"}, std::pair{kOutputPng, "png"}}) {
    exportSettings.outputType = type;
    double draw = 0, capture = 0, write = 0;
    for (long n = 0; n <= length; ++n) {
      auto t = WallClock::now();
      send("seek clip to " + std::to_string(n) + " wait");
      draw += msSince(t);
      t = WallClock::now();
      const HGLOBAL dib = CaptureClientDib(window);
      capture += msSince(t);
      char file[64];
      std::snprintf(file, sizeof file, "F%04ld.%s", n, name);
      t = WallClock::now();
      WriteFrameFile((outDir + file).c_str(), dib);
      write += msSince(t);
      FreeDib(dib);
    }
    const double frames = static_cast<double>(length + 1);
    std::printf("one %dx%d step as %s, mean of %ld frames: decode and draw %.2f ms, capture %.2f ms, write %.2f ms\n",
                width, height, name, length + 1, draw / frames, capture / frames, write / frames);
  }
  send("close clip");
  return 0;
}
