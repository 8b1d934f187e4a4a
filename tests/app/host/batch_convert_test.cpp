#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "ffmpeg_cli.h"
#include "media_fixtures.h"

namespace {

namespace fs = std::filesystem;
using quenzar::testing::BatchConvert;
using quenzar::testing::ProgramRun;
using quenzar::testing::readText;

TEST_F(BatchConvert, WritesEveryFrameAndAnswersZero) {
  makeClip(12);
  const ProgramRun ok = quenzar("--convert clip.avi --out frames --format tga --base F");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(ok.err, "");
  const std::vector<std::string> written = files("frames");
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written.front(), "F0000.tga");
  EXPECT_EQ(written.back(), "F0011.tga");
}

// A missing --out directory is made with its parents, so each job of a batch can have a folder of
// its own; one that cannot be made ends the run before any frame, saying why. A clip that does
// not open makes none, and a run that writes no frame takes away what it made.
TEST_F(BatchConvert, MakesTheOutputDirectoryWithItsParents) {
  makeClip(2);
  const ProgramRun nested = quenzar("--convert clip.avi --out 'out/a\\b'");
  EXPECT_EQ(nested.status, 0) << nested.err;
  EXPECT_EQ(files("out/a/b"), (std::vector<std::string>{"FRAM0000.bmp", "FRAM0001.bmp"}));

  std::ofstream(path("plain-file")) << "x";
  const ProgramRun blocked = quenzar("--convert clip.avi --out plain-file/sub");
  EXPECT_EQ(blocked.status, 3);
  EXPECT_NE(blocked.err.find("quenzar: cannot make the output directory plain-file/sub: Not a directory\n"),
            std::string::npos)
      << blocked.err;
  EXPECT_EQ(readText(path("plain-file")), "x");

  const ProgramRun notOpened = quenzar("--convert missing.avi --out never");
  EXPECT_EQ(notOpened.status, 2) << notOpened.err;
  EXPECT_FALSE(fs::exists(path("never")));

  const ProgramRun nameTooLong = quenzar("--convert clip.avi --out out/fresh/dir --base " + std::string(248, 'b'));
  EXPECT_EQ(nameTooLong.status, 3) << nameTooLong.err;
  EXPECT_FALSE(fs::exists(path("out/fresh")));
  EXPECT_TRUE(fs::is_directory(path("out/a/b"))) << "what was there before stays";
}

TEST_F(BatchConvert, FramesOptionChoosesThePositionsOfTheRule) {
  makeClip(21);  // L = 20, 6 frames: spacing 5
  fs::create_directory(dir.path() / "out");
  const ProgramRun r = quenzar("--convert clip.avi --out out --frames 6");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files("out"),
            (std::vector<std::string>{"FRAM0000.bmp", "FRAM0005.bmp", "FRAM0010.bmp", "FRAM0015.bmp", "FRAM0020.bmp"}));
}

TEST_F(BatchConvert, OptionsOverrideTheSettingsFileWithoutChangingIt) {
  makeClip(3);
  fs::create_directories(dir.path() / "home");
  const std::string settings = "[init]\nOutput Type=GIF\nBase Name=SET\nNumber of Frames=0\n";
  std::ofstream(dir.path() / "home" / "_quenzar.ini") << settings;
  fs::create_directory(dir.path() / "out");
  const ProgramRun r = quenzar("--convert clip.avi --out 'out  '");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files("out"), (std::vector<std::string>{"SET0000.gif", "SET0001.gif", "SET0002.gif"}));
  EXPECT_EQ(readText(dir.path() / "home" / "_quenzar.ini"), settings);
}

TEST_F(BatchConvert, RunsThePerFrameAndFinalCommands) {
  makeClip(3);
  fs::create_directory(dir.path() / "out");
  const ProgramRun r =
      quenzar("--convert clip.avi --out out --command 'sh -c \"echo f >> log\"' --final 'sh -c \"echo end >> log\"'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readText(dir.path() / "log"), "f\nf\nf\nend\n");
}

TEST_F(BatchConvert, AFileThatCannotBeOpenedAnswersTwoAndSaysWhy) {
  std::ofstream(dir.path() / "junk.avi") << "not a clip";
  quenzar::testing::writeWav(path("sound.avi").string(), 200);  // sound only, under a video's name
  // Sound and MIDI open, but have no frames: said at once, not a "Couldn't copy frame" per position.
  quenzar::testing::writeWav(path("sound.wav").string(), 2000);
  quenzar::testing::writeBytes(path("song.mid").string(), quenzar::testing::tempoChangeMidi());
  fs::create_directory(path("folder.avi"));
  // A video in a codec no decoder knows: the device's own error.
  makeClip(2);
  std::string odd = readText(path("clip.avi"));
  odd.replace(odd.find("strf") + 8 + 16, 4, "QZXX");  // the BITMAPINFOHEADER's biCompression
  odd.replace(odd.find("strh") + 8 + 4, 4, "QZXX");   // the stream header's handler
  std::ofstream(path("odd.avi"), std::ios::binary) << odd;
  struct Case {
    std::string file;
    const char* reason;
  };
  for (const Case& c : {Case{"missing.avi", "no such file"}, Case{"no/dir/missing.avi", "no such file"},
                        Case{"junk.avi", "not a media file"}, Case{"folder.avi", "not a media file"},
                        Case{"sound.avi", "no video stream"}, Case{"sound.wav", "no video stream"},
                        Case{"song.mid", "no video stream"}, Case{std::string(300, 'a') + ".avi", "path too long"},
                        Case{"odd.avi", "No driver could be loaded for this device or this kind of file."}}) {
    const ProgramRun r = quenzar("--convert " + c.file);
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.err, "quenzar: cannot open " + c.file + ": " + c.reason + "\n");
  }
}

// A screen too small for the clip crops every frame: said once, and the export goes on.
TEST_F(BatchConvert, AScreenSmallerThanTheClipWarnsOnceThatFramesAreCut) {
  quenzar::testing::writeRawAvi(path("wide.avi").string(), quenzar::testing::ClipShape{400, 300, 3, 25}, 24);
  fs::create_directory(dir.path() / "out");
  const ProgramRun cut = quenzar("--convert wide.avi --out out --screen 320x240x24");
  EXPECT_EQ(cut.status, 0) << cut.err;
  const std::string warning = "the 320x240 screen cannot show the whole 400x300 video; every frame will be cut";
  const std::size_t first = cut.err.find(warning);
  EXPECT_NE(first, std::string::npos) << cut.err;
  EXPECT_EQ(cut.err.find(warning, first + 1), std::string::npos) << "said once";
  EXPECT_EQ(quenzar("--convert wide.avi --out out").err, "") << "a screen chosen for the clip";
}

// A phone's upright clip is stored on its side with a display matrix: its frames are written
// upright, as ffmpeg's are, and the screen is sized for the upright picture.
TEST_F(BatchConvert, AClipStoredOnItsSideExportsUpright) {
  using namespace quenzar::testing;
  const std::string stored = path("stored.mp4").string();
  const std::string phone = path("phone.mp4").string();
  ASSERT_TRUE(runFfmpeg(
      {"-f", "lavfi", "-i", "testsrc2=s=480x320:r=25:d=0.12", "-pix_fmt", "yuv420p", "-c:v", "libx264", stored}));
  ASSERT_TRUE(runFfmpeg({"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=90", phone}));
  const std::vector<BgrFrame> reference = ffmpegFrames(phone);
  ASSERT_EQ(reference.size(), 3u);
  ASSERT_EQ(reference[0].width, 320);

  fs::create_directory(dir.path() / "out");
  const ProgramRun r = quenzar("--convert phone.mp4 --out out --screen 800x600x24");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(files("out").size(), reference.size());
  for (std::size_t n = 0; n < reference.size(); ++n) {
    const BgrFrame ours = readBmpFile(path("out/FRAM000" + std::to_string(n) + ".bmp").string());
    EXPECT_EQ(ours.width, 320);
    EXPECT_EQ(ours.height, 480);
    EXPECT_EQ(psnr(reference[n], ours), INFINITY) << "frame " << n;
  }

  // Lying down, the picture would fit a screen too short for it upright.
  fs::create_directory(dir.path() / "chosen");
  const ProgramRun chosen = quenzar("--convert phone.mp4 --out chosen");
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(chosen.err, "") << "a screen chosen for the upright clip";
  const std::string header = readText(path("chosen/FRAM0000.bmp")).substr(18, 8);
  ASSERT_EQ(header.size(), 8u);
  EXPECT_EQ(header, std::string("\x40\x01\0\0\xe0\x01\0\0", 8)) << "320 x 480";
}

// A 24-bit BMP file's pixels, 4 bytes each (blue, green, red, 0), rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgrx;
  std::uint32_t rgb(int x, int y) const {
    const std::uint8_t* p = &bgrx[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
};

Picture readBmp24(const fs::path& file) {
  const std::string b = readText(file);
  const auto number = [&](std::size_t at) {
    std::int32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  Picture p;
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || (number(28) & 0xFFFF) != 24) return p;
  const int width = number(18), height = number(22), offset = number(10);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (width <= 0 || height <= 0 || offset + stride * height > b.size()) return p;
  p.width = width;
  p.height = height;
  p.bgrx.resize(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memcpy(&p.bgrx[(static_cast<std::size_t>(y) * width + x) * 4],
                  b.data() + offset + stride * (height - 1 - y) + x * 3, 3);
  return p;
}

// With --controls each frame holds the window as it shows: the video, then the control strip
// with the thumb where the position stood.
TEST_F(BatchConvert, WithControlsEachFrameHoldsTheStripWithTheThumbAtItsPosition) {
  quenzar::testing::writeRawAvi(path("wide.avi").string(), quenzar::testing::ClipShape{160, 120, 12, 25}, 24);
  fs::create_directory(dir.path() / "out");
  const ProgramRun r = quenzar("--convert wide.avi --controls --out out --screen 640x480x24");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> written = files("out");
  ASSERT_EQ(written.size(), 12u);
  for (int position = 0; position < 12; ++position) {
    SCOPED_TRACE(written[position]);
    const Picture frame = readBmp24(dir.path() / "out" / written[position]);
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120 + 26) << "the video and the 26-pixel strip under it";
    EXPECT_EQ(quenzar::testing::readFramePattern(frame.bgrx.data(), 160, 120, 160 * 4), position);
    // The thumb, on the row through its middle: its black outline, then two white columns. The
    // channel starts 53 pixels in and is 99 wide: position p lies 98 p / 11 pixels on, rounded.
    const int row = 120 + 4 + 10;
    int thumbLeft = -1;
    for (int x = 49; x + 2 < frame.width && thumbLeft < 0; ++x)
      if (frame.rgb(x, row) == 0 && frame.rgb(x + 1, row) == 0xFFFFFF && frame.rgb(x + 2, row) == 0xFFFFFF)
        thumbLeft = x;
    EXPECT_EQ(thumbLeft + 4, 53 + (98 * position + 5) / 11);
  }
}

TEST_F(BatchConvert, BadOptionsAnswer64WithTheUsage) {
  for (const char* args : {"--convert", "--convert a.avi --format jpg", "--frames 3", "--convert a.avi --bogus",
                           "--convert a.avi b.avi", "--screen 10x10x3 --convert a.avi"}) {
    const ProgramRun r = quenzar(args);
    EXPECT_EQ(r.status, 64) << args;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

// A display is named but SDL cannot start its video there: said, and the program ends instead of
// running invisibly (the timeout only guards the test).
TEST_F(BatchConvert, ADisplaySdlCannotUseEndsTheProgramWithTheReason) {
  makeClip(2);
  const ProgramRun r =
      quenzar("clip.avi", "unset SDL_VIDEODRIVER WAYLAND_DISPLAY; export DISPLAY=:31999 && timeout 60 env");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("quenzar: a display is there but SDL cannot show on it ("), std::string::npos) << r.err;
}

}  // namespace
