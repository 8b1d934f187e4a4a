// The program at a desktop: started with a clip on a private X server, driven through its host
// window with real pointer and key events, read back from the screen, and closed as a window
// manager closes a window. Skipped, with the reason, only where Xvfb cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media_fixtures.h"
#include "temp_dir.h"
#include "x_client.h"
#include "xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using quenzar::testing::Shot;
using quenzar::testing::TempDir;
using quenzar::testing::XClient;
using XWindow = XClient::WindowId;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr std::uint32_t kNavy = 0x000080;   // the active caption
constexpr std::uint32_t kWhite = 0xFFFFFF;  // the menu bar

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int centreX() const { return (left + right) / 2; }
  int centreY() const { return (top + bottom) / 2; }
};

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

std::uint32_t rgbOf(quenzar::testing::Rgb c) { return (std::uint32_t{c.red} << 16) | (c.green << 8) | c.blue; }

// The clip's picture: the box of pixels in its two cell colours, and the frame number they show.
std::optional<Box> videoBox(const Shot& s) {
  const std::uint32_t bright = rgbOf(quenzar::testing::kBrightCell), dark = rgbOf(quenzar::testing::kDarkCell);
  Box b{s.width, s.height, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (near(s.at(x, y), bright, 20) || near(s.at(x, y), dark, 20)) {
        b.left = std::min(b.left, x), b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
      }
  if (b.right < 0) return std::nullopt;
  return b;
}

int frameShown(const Shot& s) {
  const std::optional<Box> box = videoBox(s);
  if (!box) return -1;
  const int w = box->right - box->left, h = box->bottom - box->top;
  std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = s.at(box->left + x, box->top + y);
      std::uint8_t* p = &bgrx[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
    }
  return quenzar::testing::readFramePattern(bgrx.data(), w, h, w * 4);
}

// The items of the frame's menu bar, row by row and left to right: the runs of menu-text
// columns in each row of ink of the white band under the topmost active caption.
std::vector<Box> menuBarItems(const Shot& s) {
  int captionTop = -1, left = 0, right = 0;
  for (int y = 0; y < s.height && captionTop < 0; ++y)
    for (int x = 0; x + 100 < s.width; ++x) {
      int run = 0;
      while (x + run < s.width && s.at(x + run, y) == kNavy) ++run;
      if (run >= 100) {
        captionTop = y, left = x, right = x + run;
        break;
      }
      x += run;
    }
  if (captionTop < 0) return {};
  // The bar starts under the caption's end; it ends where the column under the caption's two
  // boxes (18 pixels each), at the bar's right end where no item stands however narrow the
  // frame, meets the line under the bar.
  int y = captionTop;
  while (y < s.height && s.at(right - 4, y) == kNavy) ++y;
  while (y < s.height && s.at(right - 4, y) != kWhite) ++y;
  const int barTop = y;
  const int probe = std::min(right + 32, s.width - 1);
  while (y < s.height && s.at(probe, y) == kWhite) ++y;
  const int barBottom = y;
  // The rows: runs of pixel rows with ink (an underline one blank row below its letters counts
  // with them), split halfway between runs.
  auto rowHasInk = [&](int yy) {
    for (int x = left; x < right; ++x)
      if (s.at(x, yy) != kWhite) return true;
    return false;
  };
  std::vector<std::pair<int, int>> inkRuns;
  for (int yy = barTop; yy < barBottom; ++yy) {
    if (!rowHasInk(yy)) continue;
    if (inkRuns.empty() || inkRuns.back().second + 2 < yy)
      inkRuns.emplace_back(yy, yy + 1);
    else
      inkRuns.back().second = yy + 1;
  }
  std::vector<Box> items;
  for (std::size_t r = 0; r < inkRuns.size(); ++r) {
    const int top = r == 0 ? barTop : (inkRuns[r - 1].second + inkRuns[r].first) / 2;
    const int bottom = r + 1 == inkRuns.size() ? barBottom : (inkRuns[r].second + inkRuns[r + 1].first) / 2;
    int gap = 99;
    for (int x = left; x < right; ++x) {
      bool ink = false;
      for (int yy = top; yy < bottom && !ink; ++yy) ink = s.at(x, yy) != kWhite;
      if (!ink) {
        ++gap;
        continue;
      }
      if (gap >= 6) items.push_back(Box{x, top, x + 1, bottom});
      items.back().right = x + 1;
      gap = 0;
    }
  }
  return items;
}

// Polls `condition` every 50 ms until it holds or `limit` has passed.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  do {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < end);
  return condition();
}

// Grabs the window's picture again on each call and answers the frame it shows (-1 when it
// cannot be read); the last picture stays in `shot`.
struct FrameWatch {
  XClient& x;
  XWindow window;
  Shot shot{};
  int operator()() {
    std::optional<Shot> s = x.grab(window);
    if (!s) return -1;
    shot = *s;
    return frameShown(shot);
  }
};

class DesktopSmoke : public quenzar::testing::XvfbTest {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (HasFailure()) {
      std::ifstream log(dir_.file("stderr.txt"));
      std::cerr << "the program's standard error:\n" << std::string(std::istreambuf_iterator<char>(log), {});
    }
  }

  void start(const std::string& clip, const std::vector<std::string>& options = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("DISPLAY=", 0) && v.rfind("WAYLAND_DISPLAY=", 0) && v.rfind("SDL_", 0) && v.rfind("LSAN_OPTIONS=", 0))
        env.push_back(v);
    }
    env.push_back("DISPLAY=" + xvfb().display());
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("SDL_RENDER_DRIVER=software");
    env.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    env.push_back("QUENZAR_HOME=" + dir_.file("home"));
    // In a sanitizer build: libdbus, which SDL's X11 driver opens for input methods, keeps one
    // buffer it never frees; so does the software OpenGL driver (swrast_dri) on a display
    // without a GPU.
    const std::string suppressions = dir_.file("lsan.supp");
    std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:swrast_dri.so\n";
    env.push_back("LSAN_OPTIONS=suppressions=" + suppressions);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    std::vector<const char*> argv = {QUENZAR_BINARY, "--screen", screen.c_str()};
    for (const std::string& o : options) argv.push_back(o.c_str());
    if (!clip.empty()) argv.push_back(clip.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program runs in the test's directory, where the Open dialog starts.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
    const std::string log = dir_.file("stderr.txt");
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_EQ(posix_spawn(&pid_, QUENZAR_BINARY, &actions, nullptr, const_cast<char* const*>(argv.data()), envp.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Starts the program on a 50-frame clip, or on none, and waits for its host window.
  XWindow launch(XClient& x, const std::vector<std::string>& options = {}, bool withClip = true) {
    const std::string clip = dir_.file("clip.avi");
    if (withClip) quenzar::testing::writeRawAvi(clip, quenzar::testing::ClipShape{160, 120, 50, 25}, 24);
    start(withClip ? clip : std::string(), options);
    XWindow window = 0;
    EXPECT_TRUE(x.open());
    if (x.open()) eventually([&] { return (window = x.findWindow("Quenzar")) != 0; }, 20s);
    EXPECT_NE(window, 0u) << "no host window";
    return window;
  }

  // xdotool delivers real pointer and key events through the server, as a user's would.
  void xdotool(const std::string& args) {
    const std::string command = "DISPLAY=" + xvfb().display() + " xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void clickAt(XWindow w, int x, int y, int scale) {
    xdotool("mousemove --window " + std::to_string(w) + " " + std::to_string(x * scale + scale / 2) + " " +
            std::to_string(y * scale + scale / 2) + " click 1");
  }

  // File > Open from the keyboard; answers the Open dialog's caption bar once it shows: the
  // active caption, which the frame's no longer is.
  std::optional<Box> openDialogCaption(XClient& x, XWindow window) {
    std::optional<Box> frameCaption = activeCaption(x, window);
    if (!frameCaption) return std::nullopt;
    xdotool("key alt+f");
    xdotool("key o");
    std::optional<Box> dialog;
    eventually(
        [&] {
          dialog = activeCaption(x, window);
          return dialog && (dialog->top != frameCaption->top || dialog->right != frameCaption->right);
        },
        10s);
    if (dialog && dialog->top == frameCaption->top && dialog->right == frameCaption->right) return std::nullopt;
    return dialog;
  }

  // The topmost run of at least 100 pixels of the active caption colour (a dialog's frame
  // wears it too), with `bottom` the first white row under it near its right end and `left` the
  // first white column a little below that: the corner of a white client area.
  static std::optional<Box> activeCaption(XClient& x, XWindow window) {
    const std::optional<Shot> s = x.grab(window);
    if (!s) return std::nullopt;
    for (int y = 0; y < s->height; ++y)
      for (int xx = 0; xx < s->width; ++xx) {
        int run = 0;
        while (xx + run < s->width && s->at(xx + run, y) == kNavy) ++run;
        if (run >= 100) {
          Box b{xx, y, xx + run, y};
          while (b.bottom + 4 < s->height && s->at(b.right - 8, b.bottom) != kWhite) ++b.bottom;
          while (b.left < b.right && s->at(b.left, b.bottom + 4) != kWhite) ++b.left;
          return b;
        }
        xx += run;
      }
    return std::nullopt;
  }

  std::optional<int> exitStatus(std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
    if (!ended) return std::nullopt;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Closes the frame as the window manager would and expects the program to end with status 0.
  void closeAndExpectCleanExit(XClient& x, XWindow window) {
    x.requestClose(window);
    const std::optional<int> status = exitStatus(15s);
    ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*status, 0);
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

TEST_F(DesktopSmoke, PlaysStepsAndClosesThroughTheHostWindow) {
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x);
  ASSERT_NE(window, 0u);

  FrameWatch frameNow{x, window};
  Shot& shot = frameNow.shot;
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip's first frame never showed";
  const std::vector<Box> items = menuBarItems(shot);
  ASSERT_EQ(items.size(), 6u) << "File, Movie, Window, Setup, <<, >>";

  // A click on "File" opens its popup under the menu bar.
  const Box file = items[0];
  const Shot before = shot;
  clickAt(window, file.centreX(), file.centreY(), x.scale());
  auto popupShown = [&] {
    const std::optional<Shot> s = x.grab(window);
    if (!s) return false;
    int changed = 0;
    for (int yy = file.bottom + 4; yy < file.bottom + 40; ++yy)
      for (int xx = file.left; xx < file.left + 60; ++xx) changed += s->at(xx, yy) != before.at(xx, yy);
    return changed > 200;
  };
  EXPECT_TRUE(eventually(popupShown, 5s)) << "the File menu did not open";
  xdotool("key Escape");
  xdotool("key Escape");

  // Ctrl+P plays: the picture moves on; Ctrl+S stops it where it stands.
  xdotool("mousemove --window " + std::to_string(window) + " 4 4");
  xdotool("key ctrl+p");
  EXPECT_TRUE(eventually([&] { return frameNow() > 0; }, 10s)) << "Ctrl+P did not play";
  xdotool("key ctrl+s");
  int stoppedAt = -1;
  EXPECT_TRUE(eventually(
      [&] {
        const int a = frameNow();
        std::this_thread::sleep_for(300ms);
        stoppedAt = frameNow();
        return a == stoppedAt && a >= 0;
      },
      10s))
      << "Ctrl+S did not stop the clip";

  // ">>" steps one frame.
  const Box stepForward = items[5];
  clickAt(window, stepForward.centreX(), stepForward.centreY(), x.scale());
  EXPECT_TRUE(eventually([&] { return frameNow() == stoppedAt + 1; }, 5s))
      << "\">>\" did not step from frame " << stoppedAt;

  closeAndExpectCleanExit(x, window);
}

// The file named on the command line is a host path: a backslash in its name is no separator.
TEST_F(DesktopSmoke, AFileNamedOnTheCommandLineIsAHostPath) {
  XClient x(xvfb().display(), kScreenWidth);
  const std::string clip = dir_.file("back\\slash.avi");
  quenzar::testing::writeRawAvi(clip, quenzar::testing::ClipShape{160, 120, 5, 25}, 24);
  start(clip);
  XWindow window = 0;
  ASSERT_TRUE(x.open());
  eventually([&] { return (window = x.findWindow("Quenzar")) != 0; }, 20s);
  ASSERT_NE(window, 0u) << "no host window";
  FrameWatch frameNow{x, window};
  EXPECT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip did not open";
  x.requestClose(window);
  EXPECT_TRUE(exitStatus(15s).has_value());
}

// With --controls: Play on the toolbar plays, and dragging the trackbar's thumb shows the frame
// under it.
TEST_F(DesktopSmoke, TheControlStripPlaysAndScrubsTheClip) {
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x, {"--controls"});
  ASSERT_NE(window, 0u);
  FrameWatch frameNow{x, window};
  Shot& shot = frameNow.shot;
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip's first frame never showed";
  const Box video = *videoBox(shot);
  // The strip lies under the video: the first button 2 pixels in, the trackbar 49 pixels in and
  // 4 down, its channel 4 pixels further in on each side.
  const int buttonX = video.left + 13, buttonY = video.bottom + 13;
  clickAt(window, buttonX, buttonY, x.scale());
  EXPECT_TRUE(eventually([&] { return frameNow() > 2; }, 10s)) << "Play on the toolbar did not play";
  // Pause now stands where Play stood.
  clickAt(window, buttonX, buttonY, x.scale());
  int pausedAt = -1;
  ASSERT_TRUE(eventually(
      [&] {
        const int a = frameNow();
        std::this_thread::sleep_for(300ms);
        pausedAt = frameNow();
        return a == pausedAt && a > 0;
      },
      10s))
      << "Pause did not hold the clip";

  // The thumb: its black outline then its two white columns, on the row through its middle.
  const int row = video.bottom + 4 + 10;
  int thumbX = -1;
  for (int xx = video.left + 49; xx + 2 < video.right && thumbX < 0; ++xx)
    if (shot.at(xx, row) == 0 && shot.at(xx + 1, row) == kWhite && shot.at(xx + 2, row) == kWhite) thumbX = xx + 4;
  ASSERT_GE(thumbX, 0) << "no thumb on the trackbar";
  // The channel starts 53 pixels into the client area and spans 99 pixels for positions 0..49:
  // 60 pixels in is position 30.
  const int target = video.left + 53 + 60;
  const int s = x.scale();
  xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(thumbX * s + s / 2) + " " +
          std::to_string(row * s + s / 2) + " mousedown 1");
  xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(target * s + s / 2) + " " +
          std::to_string(row * s + s / 2));
  xdotool("mouseup 1");
  EXPECT_TRUE(eventually([&] { return frameNow() == 30; }, 10s))
      << "the frame under the thumb did not show; the screen shows " << frameNow();

  closeAndExpectCleanExit(x, window);
}

// Pixels that differ between two pictures of the same window.
int changedPixels(const Shot& a, const Shot& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height;
  int changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) changed += a.rgb[i] != b.rgb[i];
  return changed;
}

// Setup chosen on the menu bar, GIF chosen with the arrows and Save pressed from the keyboard
// writes the settings file; About, opened with its access keys, closes with Enter.
TEST_F(DesktopSmoke, SetupSavesAFormatAndAboutClosesWithEnter) {
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x);
  ASSERT_NE(window, 0u);
  FrameWatch frameNow{x, window};
  Shot& shot = frameNow.shot;
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip's first frame never showed";
  const Shot before = shot;
  auto dialogShown = [&] {
    const std::optional<Shot> s = x.grab(window);
    return s && changedPixels(*s, before) > 2000;
  };

  const Box setup = menuBarItems(shot)[3];
  clickAt(window, setup.centreX(), setup.centreY(), x.scale());
  ASSERT_TRUE(eventually(dialogShown, 10s)) << "Setup did not open";
  // The focus starts on "Create .BMPs"; two arrows choose GIF; seven tabs reach Save.
  xdotool("key Down Down Tab Tab Tab Tab Tab Tab Tab Return");
  const std::string settings = dir_.file("home") + "/_quenzar.ini";
  EXPECT_TRUE(eventually(
      [&] {
        std::ifstream in(settings);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.find("Output Type=GIF") != std::string::npos;
      },
      10s))
      << "Save did not write the GIF format to " << settings;
  EXPECT_TRUE(eventually([&] { return !dialogShown(); }, 10s)) << "Setup did not close";

  xdotool("mousemove --window " + std::to_string(window) + " 4 4");
  xdotool("key alt+f b");
  EXPECT_TRUE(eventually(dialogShown, 10s)) << "About did not open";
  xdotool("key Return");
  EXPECT_TRUE(eventually([&] { return !dialogShown(); }, 10s)) << "About did not close with Enter";
  xdotool("key ctrl+p");
  EXPECT_TRUE(eventually([&] { return frameNow() > 0; }, 10s)) << "the frame did not take keys after About";
}

// A per-frame command that cannot start: its box takes the keyboard and holds the export until
// Enter closes it; the export then goes on without more boxes, Ctrl+C ends it, and one box tells
// how many commands could not start, which Esc closes.
TEST_F(DesktopSmoke, ACommandThatCannotStartIsToldOnceAndTheExportEndsInAFewKeys) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(dir_.file("home"));
  std::ofstream(dir_.file("home") + "/_quenzar.ini")
      << "[init]\nCommand=no_such_program --x\nOutput Dir=" << out << "/\n";
  // Frame files only: the export's lock and temporary files are hidden.
  const auto filesWritten = [&] {
    return std::count_if(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{},
                         [](const auto& entry) { return !entry.path().filename().string().starts_with('.'); });
  };
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x);
  ASSERT_NE(window, 0u);
  FrameWatch frameNow{x, window};
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip's first frame never showed";
  const std::optional<Box> frameCaption = activeCaption(x, window);
  ASSERT_TRUE(frameCaption.has_value());
  // The active caption is the frame's, or a box's lower down.
  const auto boxIsActive = [&] {
    const std::optional<Box> c = activeCaption(x, window);
    return c && c->top > frameCaption->top + 20;
  };
  const auto frameIsActive = [&] {
    const std::optional<Box> c = activeCaption(x, window);
    return c && c->top == frameCaption->top;
  };

  xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("mousemove --window " + std::to_string(window) + " 4 4");
  // A key sent the moment the first frame shows is now and then lost before the host window
  // takes keys; Ctrl+F is sent again until the export has begun.
  for (int tries = 0; tries < 3 && !boxIsActive() && filesWritten() == 0; ++tries) {
    xdotool("key ctrl+f");
    eventually([&] { return boxIsActive() || filesWritten() > 0; }, 3s);
  }
  ASSERT_TRUE(eventually(boxIsActive, 10s))
      << "no active box for the command that cannot start; " << filesWritten() << " files written";
  // Ten ticks later the box is still the active window and the export still waits for it.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(boxIsActive()) << "the box lost the keyboard";
  EXPECT_EQ(filesWritten(), 1) << "the export stepped while the box was up";

  xdotool("key Return");
  EXPECT_TRUE(eventually([&] { return filesWritten() >= 5 && frameIsActive(); }, 10s))
      << "Enter did not close the box, or the export did not go on without more boxes";
  xdotool("key ctrl+c");
  ASSERT_TRUE(eventually(boxIsActive, 10s)) << "the end of the export showed no count";
  const auto written = filesWritten();
  EXPECT_LT(written, 50) << "Ctrl+C did not end the export";
  xdotool("key Escape");
  EXPECT_TRUE(eventually(frameIsActive, 10s)) << "Esc did not close the box";
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(filesWritten(), written);

  closeAndExpectCleanExit(x, window);
}

// File > Open on a program started without a clip: the dialog starts in the program's
// directory; a clip chosen by typing its name and Enter, or by a double click on it in the file
// list, opens and shows its first frame.
TEST_F(DesktopSmoke, FileOpenChoosesAClipByTypingItsNameOrByADoubleClick) {
  for (const bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick ? "double click" : "typed name");
    XClient x(xvfb().display(), kScreenWidth);
    quenzar::testing::writeRawAvi(dir_.file("chosen.avi"), quenzar::testing::ClipShape{96, 72, 10, 25}, 24);
    const XWindow window = launch(x, {}, false);
    ASSERT_NE(window, 0u);
    const auto frameNow = [&] {
      const std::optional<Shot> s = x.grab(window);
      return s ? frameShown(*s) : -1;
    };
    ASSERT_TRUE(eventually([&] { return activeCaption(x, window).has_value(); }, 20s)) << "no active frame";
    EXPECT_EQ(frameNow(), -1) << "a clip shows before one was opened";
    const std::optional<Box> caption = openDialogCaption(x, window);
    ASSERT_TRUE(caption.has_value()) << "the Open dialog did not show";
    if (byDoubleClick) {
      // The file list stands 6 x 32 dialog units into the client area (6 x 13 pixel cells),
      // the clip its first row.
      const int listLeft = caption->left + 6 * 6 / 4, listTop = caption->bottom + 32 * 13 / 8;
      const int s = x.scale();
      xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string((listLeft + 20) * s + s / 2) + " " +
              std::to_string((listTop + 7) * s + s / 2) + " click --repeat 2 --delay 60 1");
    } else {
      xdotool("type chosen.avi");
      xdotool("key Return");
    }
    EXPECT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the chosen clip did not open";
    ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit(x, window));
  }
}

// File > Open from the keyboard: in the directory list a letter moves to the directory whose
// name starts with it, and Enter goes into it; the clip there is then opened by its name.
TEST_F(DesktopSmoke, FileOpenFindsADirectoryByItsFirstLetter) {
  for (const char* name : {"alpha", "beta", "gamma"}) std::filesystem::create_directory(dir_.file(name));
  quenzar::testing::writeRawAvi(dir_.file("beta/picked.avi"), quenzar::testing::ClipShape{96, 72, 10, 25}, 24);
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x, {}, false);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(eventually([&] { return activeCaption(x, window).has_value(); }, 20s)) << "no active frame";
  ASSERT_TRUE(openDialogCaption(x, window).has_value()) << "the Open dialog did not show";
  xdotool("key alt+d b Return alt+n End shift+Home Delete");
  xdotool("type picked.avi");
  xdotool("key Return");
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Shot> s = x.grab(window);
        return s && frameShown(*s) == 0;
      },
      20s))
      << "the clip in the directory found by its letter did not open";
  closeAndExpectCleanExit(x, window);
}

// A maximised frame that File > Open fits around a small clip: a normal window again, dragged
// by its caption; its menu bar, too wide for it, wraps onto two rows, and Setup on the second
// row opens with a click.
TEST_F(DesktopSmoke, OpenShrinksAMaximisedFrameWhoseBarWrapsAndWhoseCaptionDrags) {
  XClient x(xvfb().display(), kScreenWidth);
  quenzar::testing::writeRawAvi(dir_.file("small.avi"), quenzar::testing::ClipShape{96, 72, 10, 25}, 24);
  const XWindow window = launch(x, {}, false);
  ASSERT_NE(window, 0u);
  const auto captionTop = [&] {
    const std::optional<Box> c = activeCaption(x, window);
    return c ? c->top : -1;
  };
  ASSERT_TRUE(eventually([&] { return captionTop() >= 0; }, 20s)) << "no active frame";
  xdotool("windowfocus --sync " + std::to_string(window));
  xdotool("key alt+space x");
  ASSERT_TRUE(eventually([&] { return captionTop() == 0; }, 10s)) << "the frame did not maximise";
  const std::optional<Box> dialog = openDialogCaption(x, window);
  ASSERT_TRUE(dialog.has_value()) << "the Open dialog did not show";
  xdotool("type small.avi");
  xdotool("key Return");
  FrameWatch frameNow{x, window};
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip did not open";
  std::optional<Box> caption;
  ASSERT_TRUE(eventually(
      [&] {
        caption = activeCaption(x, window);
        return caption && caption->top > 0 && caption->right - caption->left < kScreenWidth / 2;
      },
      10s))
      << "the frame was not fitted around the clip";

  // All six items show, in two rows; Setup, first on the second row, opens with a click.
  const Shot fitted = *x.grab(window);
  const std::vector<Box> items = menuBarItems(fitted);
  ASSERT_EQ(items.size(), 6u) << "File, Movie, Window, Setup, <<, >>";
  EXPECT_GT(items[3].top, items[0].top) << "Setup is on a row of its own";
  EXPECT_EQ(items[3].top, items[5].top);
  clickAt(window, items[3].centreX(), items[3].centreY(), x.scale());
  ASSERT_TRUE(eventually([&] { return captionTop() != caption->top; }, 10s)) << "Setup did not open";
  xdotool("key Escape");
  ASSERT_TRUE(eventually([&] { return captionTop() == caption->top; }, 10s)) << "Setup did not close";

  // The caption drags the frame: it is maximised no longer.
  const int s = x.scale();
  const int grabX = caption->left + 20, grabY = caption->top + 8;
  xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(grabX * s) + " " +
          std::to_string(grabY * s) + " mousedown 1");
  xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string((grabX - 60) * s) + " " +
          std::to_string((grabY - 50) * s));
  xdotool("mouseup 1");
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Box> now = activeCaption(x, window);
        return now && now->left == caption->left - 60 && now->top == caption->top - 50;
      },
      10s))
      << "the caption did not drag the frame";

  closeAndExpectCleanExit(x, window);
}

// File > Open takes what people's disks hold: a path far longer than 127 characters, typed; a
// name with accented letters, typed on the keyboard; a Greek name, which the list shows as
// stand-ins, double-clicked. Each opens and shows its first frame.
TEST_F(DesktopSmoke, FileOpenOpensLongPathsAndNamesBeyondAscii) {
  const std::string deep = std::string(70, 'd') + "/" + std::string(70, 'e');
  std::filesystem::create_directories(dir_.file(deep));
  const quenzar::testing::ClipShape shape{96, 72, 10, 25};
  quenzar::testing::writeRawAvi(dir_.file(deep + "/clip.avi"), shape, 24);
  const std::string latin =
      "\xC3\xBCn\xC3\xAF"
      "c\xC3\xB8"
      "d\xC3\xA9 clip.avi";
  quenzar::testing::writeRawAvi(dir_.file(latin), shape, 24);
  quenzar::testing::writeRawAvi(dir_.file("\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.avi"), shape, 24);
  ASSERT_GT(dir_.file(deep + "/clip.avi").size(), 127u);
  struct Case {
    const char* what;
    std::string typed;  // empty: the list's first row, the Greek name ("{" sorts before letters)
  };
  const Case cases[] = {{"long path", std::string(70, 'd') + "\\" + std::string(70, 'e') + "\\clip.avi"},
                        {"accented name", latin},
                        {"Greek name", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XClient x(xvfb().display(), kScreenWidth);
    const XWindow window = launch(x, {}, false);
    ASSERT_NE(window, 0u);
    const auto frameNow = [&] {
      const std::optional<Shot> s = x.grab(window);
      return s ? frameShown(*s) : -1;
    };
    ASSERT_TRUE(eventually([&] { return activeCaption(x, window).has_value(); }, 20s)) << "no active frame";
    const std::optional<Box> caption = openDialogCaption(x, window);
    ASSERT_TRUE(caption.has_value()) << "the Open dialog did not show";
    if (c.typed.empty()) {
      const int listLeft = caption->left + 6 * 6 / 4, listTop = caption->bottom + 32 * 13 / 8;
      const int s = x.scale();
      xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string((listLeft + 20) * s + s / 2) + " " +
              std::to_string((listTop + 7) * s + s / 2) + " click --repeat 2 --delay 60 1");
    } else {
      // xdotool types a letter the keyboard map lacks by mapping a spare key to it, and the
      // program may see the key before the new map: a letter lost so gives "File not found",
      // and the name is typed again.
      for (int attempt = 0; attempt < 3; ++attempt) {
        xdotool("key End shift+Home Delete");
        xdotool("type '" + c.typed + "'");
        xdotool("key Return");
        if (eventually([&] { return frameNow() == 0; }, 10s)) break;
        const std::optional<Box> now = activeCaption(x, window);
        if (!now || now->top == caption->top) break;  // no box: nothing a retry would mend
        xdotool("key Return");
        eventually(
            [&] {
              const std::optional<Box> back = activeCaption(x, window);
              return back && back->top == caption->top;
            },
            5s);
      }
    }
    EXPECT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip did not open";
    ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit(x, window));
  }
}

// Setup, driven from the keyboard: an output directory of 299 characters, which has no room left
// for its closing backslash, is refused with a box and not saved; the dialog stays open behind
// the box. A directory that does not exist is taken, and the export into it ends with a box.
TEST_F(DesktopSmoke, SetupRefusesADirectoryWithNoRoomForItsBackslash) {
  XClient x(xvfb().display(), kScreenWidth);
  const XWindow window = launch(x);
  ASSERT_NE(window, 0u);
  FrameWatch frameNow{x, window};
  ASSERT_TRUE(eventually([&] { return frameNow() == 0; }, 20s)) << "the clip's first frame never showed";
  const std::optional<Box> frameCaption = activeCaption(x, window);
  ASSERT_TRUE(frameCaption.has_value());
  const auto captionMoved = [&](const Box& from) {
    return [&x, window, from] {
      const std::optional<Box> now = activeCaption(x, window);
      return now && (now->top != from.top || now->left != from.left || now->right != from.right);
    };
  };

  const auto frameActive = [&] {
    const std::optional<Box> now = activeCaption(x, window);
    return now && now->top == frameCaption->top && now->right == frameCaption->right;
  };

  const Box setup = menuBarItems(frameNow.shot)[3];
  clickAt(window, setup.centreX(), setup.centreY(), x.scale());
  ASSERT_TRUE(eventually(captionMoved(*frameCaption), 10s)) << "Setup did not open";
  const std::optional<Box> setupCaption = activeCaption(x, window);
  ASSERT_TRUE(setupCaption.has_value());
  // Two tabs reach the output directory, five more the Save button.
  xdotool("key Tab Tab");
  xdotool("type --delay 2 " + std::string(299, 'd'));
  xdotool("key Tab Tab Tab Tab Tab Return");
  ASSERT_TRUE(eventually(captionMoved(*setupCaption), 10s)) << "no box refused the directory";
  const std::string settings = dir_.file("home") + "/_quenzar.ini";
  EXPECT_FALSE(std::filesystem::exists(settings)) << "the directory was saved";
  xdotool("key Return");  // the box's OK
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Box> now = activeCaption(x, window);
        return now && now->top == setupCaption->top && now->left == setupCaption->left;
      },
      10s))
      << "Setup did not stay open behind the box";

  // The field has the focus again, all of it selected: typing replaces it.
  xdotool("type missing");
  xdotool("key shift+Tab shift+Tab Tab Return");  // back to the frame command and on: OK
  EXPECT_TRUE(eventually(frameActive, 10s)) << "Setup did not close with OK";
  xdotool("key ctrl+f");
  // The box's caption, lower down; the frame's own caption shifts its left end when the export's
  // menu bar replaces the main one, which is no box.
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Box> now = activeCaption(x, window);
        return now && now->top > frameCaption->top + 20;
      },
      10s))
      << "no box said the file could not be written";
  xdotool("key Return");
  EXPECT_TRUE(eventually(frameActive, 10s)) << "the box did not close";
  // The export is over once the main menu is back: while it runs, the frame has no Close.
  EXPECT_TRUE(eventually(
      [&] {
        const std::optional<Shot> s = x.grab(window);
        return s && menuBarItems(*s).size() > 1;  // not the export's lone Cancel
      },
      10s))
      << "the export did not end";
  closeAndExpectCleanExit(x, window);
}

}  // namespace
