// Steps a clip frame by frame through the media control interface, the way an export does:
// "seek to N wait" for every position, each frame drawn into a window on a headless screen.
//   step_bench CLIP
// bench/run times this beside ffmpeg decoding the same clip to nowhere.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/session.h"
#include "win16/kernel.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

bool send(const std::string& command, char* reply = nullptr, UINT size = 0) {
  const MCIERROR error = mciSendString(command.c_str(), reply, size, HWND{});
  if (error != 0) {
    char text[128] = {};
    mciGetErrorString(error, text, sizeof text);
    std::fprintf(stderr, "step_bench: %s: %s\n", command.c_str(), text);
  }
  return error == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: step_bench CLIP\n");
    return 64;
  }
  SessionOptions options;
  options.screenWidth = 1600;
  options.screenHeight = 1000;
  Session session(options);
  const HINSTANCE instance = CreateModuleInstance("STEPBENCH");
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Video";
  RegisterClass(&wc);
  const HWND window =
      CreateWindow("Video", "", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1000, HWND{}, HMENU{}, instance, nullptr);

  if (!send("open \"" + std::string(argv[1]) + "\" alias clip wait")) return 1;
  send("set clip time format frames");
  send("window clip handle " + std::to_string(window.value()));
  char reply[32] = {};
  if (!send("status clip length", reply, sizeof reply)) return 1;
  const long length = std::atol(reply);
  for (long n = 0; n <= length; ++n)
    if (!send("seek clip to " + std::to_string(n) + " wait")) return 1;
  send("close clip");
  std::printf("%ld frames stepped\n", length + 1);
  return 0;
}
