// Command strings sent through mciSendString to open devices: a short video clip drawn into a
// window ("movie") and a wave file ("tone"), opened afresh for every input. Input: up to four
// commands, one a line, sent in turn, then a moment of virtual time for anything they started;
// every device is closed at the end. Any answer but a crash, a leak or a hang is fine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz_support.h"
#include "kernel/session.h"
#include "media_fixtures.h"
#include "user/event_loop.h"
#include "win16/mci.h"
#include "win16/user.h"

namespace {

using namespace win16;

// Lines after the fourth are never sent; the loop below stops at this count or when the script
// runs out.
constexpr std::size_t kMaxCommands = 4;

std::vector<quenzar::fuzz::Seed> seeds() {
  const char* scripts[] = {
      "seek movie to end wait\nstep movie by -2\nstatus movie position",
      "put movie destination at 2147483647 -5 32767 32767\nupdate movie",
      "put movie destination at -2147483648 0 100 100\nseek movie to 3",
      "set movie time format ms\nseek movie to 120\nplay movie from 40 to 0 reverse notify",
      "set movie speed 0\nplay movie\nwhere movie destination",
      "set movie speed 4294967295\nplay movie notify\nsetaudio movie volume to 99999",
      "step movie by -2147483648\nstep movie reverse by 2147483647",
      "play tone from 100 to 20\nset tone time format ms\nplay tone from 4294967295",
      "seek tone to 150\nplay tone notify\nstatus tone mode",
      "window movie handle 0\nrealize movie background\nclose movie\nstatus movie mode",
      "open \"nothing here.avi\" alias third wait\nclose all",
  };
  std::vector<quenzar::fuzz::Seed> out;
  // Each seed is named by its index, from "0" up, and holds the script's bytes without a
  // terminator.
  for (const char* s : scripts) out.push_back({std::to_string(out.size()), {s, s + std::string_view(s).size()}});
  return out;
}

struct Media {
  std::string movie;
  std::string tone;
};

const Media& media() {
  // Built once on first use, so the fixture files are written a single time and every input opens
  // the same paths.
  static const Media made = [] {
    Media m{quenzar::fuzz::platform().file("movie.avi"), quenzar::fuzz::platform().file("tone.wav")};
    quenzar::testing::writeRawAvi(m.movie, {16, 12, 8, 25}, 24);
    quenzar::testing::writeWav(m.tone, 300, 8000, 1);
    return m;
  }();
  return made;
}

LRESULT windowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND videoWindow() {
  // Made once; its handle is both the movie's drawing window and the callback window for notify
  // commands.
  static const HWND window = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = windowProc;
    wc.lpszClassName = "FuzzMovie";
    RegisterClass(&wc);
    return CreateWindow("FuzzMovie", "", WS_POPUP | WS_VISIBLE, 5, 5, 60, 40, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
  }();
  return window;
}

MCIERROR send(const std::string& command) {
  // The reply text is never read; the buffer only gives string answers somewhere to land.
  char reply[64];
  return mciSendString(command.c_str(), reply, sizeof reply, videoWindow());
}

void dispatchWaiting() {
  MSG msg;
  // Capped at 1000 messages, so a handler that keeps posting more cannot hang a run.
  for (int i = 0; i < 1000 && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
}

void advance(Millis ms) {
  Clock& clock = Session::current().clock();
  // The target is fixed before stepping, so events due after it stay pending.
  const Millis target = clock.now() + ms;
  dispatchWaiting();
  // Steps the clock to each due time in turn and dispatches what it posted. For example, with
  // events due 50 and 120 from now and ms 200, the clock moves to 50, then 120, then 200.
  for (auto next = nextDueTime(); next && *next <= target; next = nextDueTime()) {
    clock.advanceTo(*next);
    dispatchWaiting();
  }
  // Moves the rest of the way even when nothing more is due.
  clock.advanceTo(target);
  dispatchWaiting();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  av_log_set_level(AV_LOG_QUIET);
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  // The fixture files and the window exist before the first input, so no run has to create them.
  media();
  videoWindow();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view script(reinterpret_cast<const char*>(data), size);
  // A failure here is a fixture fault and not a finding, so the run stops with a message instead
  // of fuzzing closed devices.
  if (send("open \"" + media().movie + "\" alias movie wait") != 0 ||
      send("open \"" + media().tone + "\" alias tone wait") != 0 ||
      send("window movie handle " + std::to_string(videoWindow().value())) != 0)
    quenzar::fuzz::fail("the fixture clips do not open");

  for (std::size_t n = 0; n < kMaxCommands && !script.empty(); ++n) {
    // npos when the last line has no newline; substr then takes the rest.
    const std::size_t end = script.find('\n');
    send(std::string(script.substr(0, end)));
    // After the final line the script becomes empty, so the loop can end before four commands.
    script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
  }
  advance(200);
  // Closes every device, including any alias an input opened, so the next input starts with none
  // open.
  send("close all");
  // Dispatches messages the close posted before the run returns.
  dispatchWaiting();
  return 0;
}
