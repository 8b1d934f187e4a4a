// The video device through both MCI interfaces: frame-exact seeks and steps on clips of every
// fixture codec, the frame drawn in its window (read back from the screen), play on virtual
// time, palettes on an 8-bit screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/display.h"
#include "harness.h"
#include "mci/mci_command.h"
#include "mci/video_device.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/gdi.h"
#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

// Size of every test clip. frameOnScreen reads this area from the client origin by default.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// MM_MCINOTIFY messages the test windows received: wParam, lParam.
std::vector<std::pair<WPARAM, LPARAM>> notifications;

// Records every MM_MCINOTIFY with its wParam and lParam; all messages still go on to
// DefWindowProc.
LRESULT plainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == MM_MCINOTIFY) notifications.emplace_back(w, l);
  return DefWindowProc(h, m, w, l);
}

// A visible popup without background, so only the device paints its client area.
HWND videoWindow(int width = 200, int height = 150) {
  WNDCLASS wc;
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = "VideoTarget";
  RegisterClass(&wc);  // fails harmlessly when this session has it already
  // A popup at screen position 100,50, shown at once.
  return CreateWindow("VideoTarget", "", WS_POPUP | WS_VISIBLE, 100, 50, width, height, HWND{}, HMENU{}, HINSTANCE{},
                      nullptr);
}

// The screen under a window's client area from `at`, as B,G,R,X rows, whatever the screen mode.
std::vector<BYTE> screenPixels(HWND window, POINT at, int width, int height) {
  // Turns the client point into screen coordinates so the framebuffer rows can be indexed
  // directly.
  ClientToScreen(window, &at);
  const Framebuffer& screen = display().screen();
  std::vector<BYTE> out(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* px = &out[(static_cast<std::size_t>(y) * width + x) * 4];
      const BYTE* row = screen.row(at.y + y);
      // On a palettised screen each byte is an index into the screen palette. Otherwise each pixel
      // is 4 bytes, and its first three are copied as B, G, R; for pixel x = 3 that is bytes (at.x
      // + 3) * 4 through +2. The fourth output byte stays 0 from the vector's initialisation.
      if (screen.isPalettised()) {
        const auto& c = screen.palette()[row[at.x + x]];
        px[0] = c.blue;
        px[1] = c.green;
        px[2] = c.red;
      } else {
        for (int i = 0; i < 3; ++i) px[i] = row[(at.x + x) * 4 + i];
      }
    }
  return out;
}

int frameOnScreen(HWND window, POINT at = {0, 0}, int width = kWidth, int height = kHeight) {
  const std::vector<BYTE> px = screenPixels(window, at, width, height);
  // Answers the frame number that readFramePattern finds in the pixels under the window.
  return readFramePattern(px.data(), width, height, width * 4);
}

std::string send(const std::string& command, MCIERROR* error = nullptr) {
  char reply[64] = "junk";
  // If error is null, a non-zero result fails the test with the command text; otherwise the caller
  // judges it. The reply buffer is returned either way.
  const MCIERROR err = mciSendString(command.c_str(), reply, sizeof reply, HWND{});
  if (error)
    *error = err;
  else
    EXPECT_EQ(err, 0u) << command;
  return reply;
}

// std::stol throws when the reply does not begin with a number.
long number(const std::string& command) { return std::stol(send(command)); }

struct ClipCase {
  const char* name;
  const char* file;
  int bits;  // raw AVI of 24 or 8 bits; 0 = encoded
  VideoCodec codec;
  // The first value, 12, is the key-frame spacing that the inexact-seek test below relies on.
  EncodeOptions options = {12, 0};
};

// For the two raw entries the codec is never used, because makeClip writes them directly.
const ClipCase kClips[] = {
    {"Raw24", "raw24.avi", 24, VideoCodec::Mpeg4},
    {"Raw8", "raw8.avi", 8, VideoCodec::Mpeg4},
    {"Mpeg4", "mpeg4.avi", 0, VideoCodec::Mpeg4},
    {"Mjpeg", "mjpeg.avi", 0, VideoCodec::Mjpeg},
    {"H264", "h264.mp4", 0, VideoCodec::H264},
    // Pictures stored out of presentation order in AVI, which stamps them in decode order.
    {"Mpeg4BFramesAvi", "mpeg4b.avi", 0, VideoCodec::Mpeg4, {12, 2}},
    {"Mpeg4PackedBFramesAvi", "packed.avi", 0, VideoCodec::Mpeg4, {12, 1, true}},
    {"H264BFramesAvi", "h264b.avi", 0, VideoCodec::H264, {12, 3}},
};

// Lets googletest print a ClipCase by its name in failure output.
void PrintTo(const ClipCase& clip, std::ostream* out) { *out << clip.name; }

// Raw clips are always written. Encoded clips depend on encodeClip, whose false result leads
// openClip to skip.
bool makeClip(const ClipCase& clip, const std::string& path, const ClipShape& shape) {
  if (clip.bits) {
    writeRawAvi(path, shape, clip.bits);
    return true;
  }
  return encodeClip(path, clip.codec, shape, clip.options);
}

class VideoDeviceTest : public HarnessTest {
 protected:
  // Opens a clip as "movie", bound to a fresh window.
  void openClip(const ClipCase& clip, int frames) {
    path = dir.file(clip.file);
    if (!makeClip(clip, path, {kWidth, kHeight, frames, 25})) GTEST_SKIP() << "no encoder on this machine";
    // The window is created and the harness run until idle before the clip opens. The device is
    // then bound to the window by its numeric handle.
    window = videoWindow();
    harness.runUntilIdle();
    // The path is quoted because it may contain blanks.
    send("open \"" + path + "\" alias movie wait");
    send("window movie handle " + std::to_string(window.value()));
  }
  TempDir dir;
  std::string path;
  HWND window;
};

class EveryCodec : public VideoDeviceTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(EveryCodec, EveryPositionShowsItsOwnFrame) {
  constexpr int kFrames = 250;
  openClip(GetParam(), kFrames);
  // Length is the last position, not the frame count: 250 frames give 249.
  EXPECT_EQ(number("status movie length"), kFrames - 1);
  EXPECT_EQ(number("status movie start"), 0);
  EXPECT_EQ(frameOnScreen(window), 0) << "window handle draws the current frame";
  // Visits every position in order. The ASSERTs stop at the first wrong frame.
  for (int n = 0; n < kFrames; ++n) {
    send("seek movie to " + std::to_string(n) + " wait");
    ASSERT_EQ(number("status movie position"), n);
    ASSERT_EQ(frameOnScreen(window), n);
  }
  // Backward and far seeks land exactly too.
  for (int n : {7, 200, 3, 249, 0, 131}) {
    send("seek movie to " + std::to_string(n) + " wait");
    EXPECT_EQ(frameOnScreen(window), n);
  }
}

TEST_P(EveryCodec, StepsAndEndsAndTimeFormats) {
  openClip(GetParam(), 30);
  // "to end" lands on 29, the last of 30 frames.
  send("seek movie to end");
  EXPECT_EQ(number("status movie position"), 29);
  EXPECT_EQ(frameOnScreen(window), 29);
  // 29 − 3 = 26; "reverse" then steps one back to 25. "by 10" from 25 would reach 35 and stops at
  // 29.
  send("step movie by -3");
  EXPECT_EQ(number("status movie position"), 26);
  EXPECT_EQ(frameOnScreen(window), 26);
  send("step movie reverse");
  EXPECT_EQ(number("status movie position"), 25);
  send("step movie by 10");  // past the end: stops at the last frame
  EXPECT_EQ(number("status movie position"), 29);
  send("seek movie to start");
  // From the start, a plain step moves forward one frame, to 1.
  send("step movie");
  EXPECT_EQ(frameOnScreen(window), 1);

  // ms and frames agree: 25 frames a second is 40 ms a frame.
  send("seek movie to 12");
  send("set movie time format ms");
  EXPECT_EQ(number("status movie time format"), static_cast<long>(MCI_FORMAT_MILLISECONDS));
  // Frame 12 × 40 ms = 480. The length, position 29, is 29 × 40 = 1160.
  EXPECT_EQ(number("status movie position"), 480);
  EXPECT_EQ(number("status movie length"), 29 * 40);
  send("seek movie to 500");  // inside frame 12's time
  send("set movie time format frames");
  EXPECT_EQ(number("status movie position"), 12);
  send("set movie time format milliseconds");
  // 520 = 13 × 40 is the first millisecond of frame 13, whereas 500 fell within 480..519, frame
  // 12.
  send("seek movie to 520");
  send("set movie time format frames");
  EXPECT_EQ(number("status movie position"), 13);
  EXPECT_EQ(frameOnScreen(window), 13);
}

TEST_P(EveryCodec, PlaysBackwardShowingEachPositionsOwnFrame) {
  openClip(GetParam(), 30);
  send("seek movie to 27");
  send("play movie to 3");  // backward
  // Six checks 120 ms apart, 720 ms in all, or about 18 frames at 40 ms, so play is still running.
  // Each check only requires the screen to match whatever position is reported. The later 1000 ms
  // lets play reach 3 and stop.
  for (int i = 0; i < 6; ++i) {
    harness.advance(120);
    const long position = number("status movie position");
    ASSERT_EQ(frameOnScreen(window), position);
  }
  harness.advance(1000);
  EXPECT_EQ(number("status movie position"), 3);
  EXPECT_EQ(frameOnScreen(window), 3);
}

// Names each instance after its clip, such as
// Clips/EveryCodec.EveryPositionShowsItsOwnFrame/Raw24.
INSTANTIATE_TEST_SUITE_P(Clips, EveryCodec, ::testing::ValuesIn(kClips),
                         [](const auto& clip) { return std::string(clip.param.name); });

TEST_F(VideoDeviceTest, StatusItemsAndSettings) {
  openClip(kClips[0], 20);
  // A freshly opened clip reports stopped, ready, media present, frame time format and speed 1000.
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_STOP));
  EXPECT_EQ(number("status movie ready"), 1);
  EXPECT_EQ(number("status movie media present"), 1);
  EXPECT_EQ(number("status movie time format"), static_cast<long>(MCI_FORMAT_FRAMES));
  EXPECT_EQ(number("status movie speed"), 1000);
  MCIERROR err = 0;
  send("status movie volume", &err);
  EXPECT_EQ(err, MCIERR_UNSUPPORTED_FUNCTION) << "a clip without sound has no volume";
  send("setaudio movie volume to 2000", &err);
  EXPECT_EQ(err, MCIERR_UNSUPPORTED_FUNCTION);
  EXPECT_EQ(number("status movie seek exactly"), 1);
  // Through mciSendString, "seek exact off" is accepted and turns the setting off.
  send("set movie seek exact off");
  EXPECT_EQ(number("status movie seek exactly"), 0);
  send("set movie seek exactly on");
  EXPECT_EQ(number("status movie seek exactly"), 1);
  send("set movie speed 500");
  EXPECT_EQ(number("status movie speed"), 500);
  send("set movie audio off");
  // A true-colour screen draws in full colour: no palette.
  send("status movie palette handle", &err);
  EXPECT_NE(err, 0u);

  // A 20-frame clip has positions 0..19, so both 20 and −1 are refused.
  send("seek movie to 20", &err);
  EXPECT_EQ(err, MCIERR_OUTOFRANGE);
  send("seek movie to -1", &err);
  EXPECT_EQ(err, MCIERR_OUTOFRANGE);
  send("set movie time format bytes", &err);
  EXPECT_EQ(err, MCIERR_BAD_TIME_FORMAT);
  send("window movie handle 65000", &err);
  EXPECT_EQ(err, MCIERR_OUTOFRANGE);
  // After four refused commands the position is still 0.
  EXPECT_EQ(number("status movie position"), 0) << "failed commands change nothing";
}

TEST_F(VideoDeviceTest, DestinationScalesTheFrameAndWhereAnswersIt) {
  openClip(kClips[2], 20);
  // The last two numbers are width and height: after the put, the frame is read at (10, 5) over
  // 128 × 96.
  EXPECT_EQ(send("where movie source"), "0 0 64 48");
  EXPECT_EQ(send("where movie destination"), "0 0 64 48");
  send("put movie destination at 10 5 128 96");
  EXPECT_EQ(send("where movie destination"), "10 5 128 96");
  send("seek movie to 9 wait");
  EXPECT_EQ(frameOnScreen(window, {10, 5}, 128, 96), 9);

  // The command form answers the same rectangle.
  MCI_DGV_RECT_PARMS where;
  // The command form addresses the device as id 1, the same value the notify test expects in
  // lParam.
  ASSERT_EQ(mciSendCommand(1, MCI_WHERE, MCI_DGV_WHERE_DESTINATION, &where), 0u);
  EXPECT_EQ(where.rc, (RECT{10, 5, 128, 96}));
}

// Rectangles hold 16-bit numbers: a corner beyond them once overflowed the DC's coordinate
// sums at the next draw.
TEST_F(VideoDeviceTest, DestinationsBeyondSixteenBitsAreRefused) {
  openClip(kClips[0], 4);
  // Each rectangle is refused: a value outside −32768..32767, a width of 32768, or a height of −1.
  for (const char* rect : {"2147483647 -5 32767 32767", "-2147483648 0 100 100", "4294967295 0 10 10", "0 -32769 10 10",
                           "0 0 32768 10", "0 0 10 -1"}) {
    MCIERROR err = 0;
    send(std::string("put movie destination at ") + rect, &err);
    EXPECT_EQ(err, MCIERR_OUTOFRANGE) << rect;
  }
  EXPECT_EQ(send("where movie destination"), "0 0 64 48") << "a refused rectangle changes nothing";

  // Corners at the very edges of the 16-bit range are accepted, and an update and a seek drawn
  // with them must succeed. Restoring the default rectangle then shows frame 3 again.
  send("put movie destination at -32768 32767 32767 32767");
  send("update movie");
  send("put movie destination at 32767 -32768 32767 32767");
  send("seek movie to 3 wait");
  send("put movie destination at 0 0 64 48");
  send("update movie");
  EXPECT_EQ(frameOnScreen(window), 3);
}

TEST_F(VideoDeviceTest, UpdateRedrawsTheCurrentFrameIntoTheGivenDc) {
  openClip(kClips[0], 20);
  send("seek movie to 17");
  const HDC dc = GetDC(window);
  const RECT all{0, 0, 200, 150};
  // Blackening the client area first proves that the update redraws the frame, rather than the
  // frame simply still being there.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_NE(frameOnScreen(window), 17);
  MCI_DGV_UPDATE_PARMS update;
  update.hDC = dc;
  EXPECT_EQ(mciSendCommand(1, MCI_UPDATE, MCI_WAIT | MCI_DGV_UPDATE_HDC | MCI_DGV_UPDATE_PAINT, &update), 0u);
  ReleaseDC(window, dc);
  EXPECT_EQ(frameOnScreen(window), 17);
}

TEST_F(VideoDeviceTest, SeekingAgainToTheSameFrameCostsNoDecode) {
  const std::string file = dir.file("clip.avi");
  ASSERT_TRUE(encodeClip(file, VideoCodec::Mpeg4, {kWidth, kHeight, 60, 25}, {12, 0}));
  // Drives a VideoDevice directly, without the string interface, so its decoder's counters can be
  // read.
  VideoDevice device(1);
  ASSERT_EQ(device.open(file), 0u);
  auto run = [&](const char* text) {
    MciCommand c;
    EXPECT_EQ(parseMciCommand(text, c), 0u);
    MciAnswer answer;
    bool deferred = false;
    // Parses the text and hands the command straight to execute. The answer and the deferred flag
    // are discarded.
    return device.execute(c, answer, {}, deferred);
  };
  ASSERT_EQ(run("seek d to 30 wait"), 0u);
  const VideoDecoder::Counters before = device.decoder().counters();
  ASSERT_EQ(run("seek d to 30 wait"), 0u);
  // A seek to the current frame decodes nothing.
  EXPECT_EQ(device.decoder().counters().framesDecoded, before.framesDecoded);
  ASSERT_EQ(run("seek d to 31 wait"), 0u);
  // One decode for 31; a step forward also decodes 32 ahead, which the next step takes over.
  EXPECT_EQ(device.decoder().counters().framesDecoded, before.framesDecoded + 2);
  ASSERT_EQ(run("seek d to 32 wait"), 0u);
  // Seeking to 32 takes the frame decoded ahead and decodes one more, three in all since the
  // baseline, all without a stream seek.
  EXPECT_EQ(device.decoder().counters().framesDecoded, before.framesDecoded + 3);
  EXPECT_EQ(device.decoder().counters().streamSeeks, before.streamSeeks);

  // Inexact seeks may stop at the key frame before the target (keys every 12 frames here).
  ASSERT_EQ(run("set d seek exactly off"), 0u);
  // With keys every 12 frames, the key before 58 is 48. The position may land anywhere from 48 to
  // 58.
  ASSERT_EQ(run("seek d to 58"), 0u);
  EXPECT_GE(device.decoder().position(), 48);
  EXPECT_LE(device.decoder().position(), 58);
}

TEST_F(VideoDeviceTest, PlayAdvancesOnVirtualTimeAndStopsAtTheEnd) {
  openClip(kClips[0], 25);  // one second at 25 frames a second
  send("play movie");
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_PLAY));
  harness.advance(400);
  // 400 ms at 40 ms a frame is 10 frames.
  EXPECT_EQ(number("status movie position"), 10);
  EXPECT_EQ(frameOnScreen(window), 10);
  send("pause movie");
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_PAUSE));
  harness.advance(400);
  // While paused, 400 ms more leaves the position at 10.
  EXPECT_EQ(number("status movie position"), 10);
  send("resume movie");
  harness.advance(2000);
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_STOP));
  // The 2000 ms is well past the 14 frames left, so play stops on the last frame, 24.
  EXPECT_EQ(number("status movie position"), 24);
  EXPECT_EQ(frameOnScreen(window), 24);
}

TEST_F(VideoDeviceTest, PlaysBackwardAndAtTheSetSpeed) {
  openClip(kClips[0], 25);
  send("seek movie to 20");
  send("play movie to 4");  // a target before the position plays backward
  harness.advance(200);
  // 200 ms backward is 5 frames: 20 → 15.
  EXPECT_EQ(number("status movie position"), 15);
  EXPECT_EQ(frameOnScreen(window), 15);
  harness.advance(1000);
  EXPECT_EQ(number("status movie position"), 4);
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_STOP));

  // "reverse" from 10 plays back down to 0.
  send("play movie from 10 reverse");
  harness.advance(2000);
  EXPECT_EQ(number("status movie position"), 0);

  // At 2000, 200 ms covers 10 frames, twice the 5 it covers at the default 1000.
  send("set movie speed 2000");
  send("play movie from 0 to 20");
  harness.advance(200);
  EXPECT_EQ(number("status movie position"), 10);
  send("stop movie");
  // After stop, the position holds through 200 more ms.
  harness.advance(200);
  EXPECT_EQ(number("status movie position"), 10);
  EXPECT_EQ(number("status movie mode"), static_cast<long>(MCI_MODE_STOP));
}

TEST_F(VideoDeviceTest, NotifyReportsTheEndOfPlayToTheCallbackWindow) {
  openClip(kClips[0], 10);
  notifications.clear();
  char reply[8];
  // The window passed here receives the notify. Nothing arrives while idle; one message arrives
  // after 1000 ms, enough for 10 frames (400 ms).
  ASSERT_EQ(mciSendString("play movie notify", reply, sizeof reply, window), 0u);
  harness.runUntilIdle();
  EXPECT_TRUE(notifications.empty());
  harness.advance(1000);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0], std::make_pair(MCI_NOTIFY_SUCCESSFUL, LPARAM{1}));

  // A seek cuts a notified play short; a notified seek succeeds at once.
  ASSERT_EQ(mciSendString("play movie from 0 notify", reply, sizeof reply, window), 0u);
  // The seek aborts the notified play, so the play's ABORTED notify comes before the seek's own
  // SUCCESSFUL one.
  ASSERT_EQ(mciSendString("seek movie to 3 notify", reply, sizeof reply, window), 0u);
  harness.runUntilIdle();
  ASSERT_EQ(notifications.size(), 3u);
  EXPECT_EQ(notifications[1].first, MCI_NOTIFY_ABORTED);
  EXPECT_EQ(notifications[2].first, MCI_NOTIFY_SUCCESSFUL);
}

TEST_F(VideoDeviceTest, ClosingWhilePlayingStopsCleanly) {
  openClip(kClips[0], 25);
  send("play movie");
  harness.advance(100);
  send("close movie");
  // After close, the alias no longer resolves even though play was running.
  harness.advance(2000);
  MCIERROR err = 0;
  send("status movie mode", &err);
  EXPECT_EQ(err, MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(VideoDeviceTest, DestroyedWindowIsNoLongerDrawnInto) {
  openClip(kClips[0], 20);
  DestroyWindow(window);
  // With the window destroyed, a waited seek still succeeds and moves the position.
  send("seek movie to 5 wait");
  EXPECT_EQ(number("status movie position"), 5);
}

class EightBitScreen : public VideoDeviceTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp runs, so the session these tests use has an 8-bit screen.
    options.screenBits = 8;
    VideoDeviceTest::SetUp();
  }
};

TEST_F(EightBitScreen, PalettisedClipDrawsThroughItsOwnPalette) {
  openClip(kClips[1], 20);
  // The raw 8-bit clip must report a non-zero palette whose entry at kBrightIndex has the fixture
  // palette's red.
  const long handle = number("status movie palette handle");
  ASSERT_NE(handle, 0);
  PALETTEENTRY entry;
  // The reply number is cut to 16 bits to form the HPALETTE.
  ASSERT_EQ(GetPaletteEntries(HPALETTE(static_cast<WORD>(handle)), kBrightIndex, 1, &entry), 1u);
  EXPECT_EQ(entry.peRed, fixturePaletteEntry(kBrightIndex).red);
  send("realize movie normal");
  send("seek movie to 11 wait");
  EXPECT_EQ(frameOnScreen(window), 11);
  // Only needs to succeed, since send fails the test on any error.
  send("realize movie background");
}

TEST_F(EightBitScreen, TrueColourClipDrawsThroughAColourCube) {
  openClip(kClips[2], 20);
  // On an 8-bit screen a true-colour clip also answers a palette handle. On a true-colour screen
  // the same query fails.
  EXPECT_NE(number("status movie palette handle"), 0);
  send("seek movie to 6 wait");
  EXPECT_EQ(frameOnScreen(window), 6);
}

}  // namespace
