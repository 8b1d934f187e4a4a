#include "imaging/frame_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/export_settings.h"
#include "export/frame_file.h"
#include "gif_reader.h"
#include "imaging/colour_quantiser.h"
#include "imaging/imaging_file.h"
#include "imaging/packed_dib.h"
#include "imaging/window_capture.h"
#include "kernel/dos_path.h"
#include "program/program_records.h"
#include "screen_fixture.h"
#include "temp_dir.h"
#include "tga_fixture.h"

namespace quenzar::testing {
namespace {

using namespace win16;
namespace fs = std::filesystem;

// A frame of each depth the writer takes, with the pixel layout its rows must come out in.
struct FrameCase {
  const char* name;
  int width;
  int height;
  int bits;
  std::uint32_t bmpPixelOffset;  // bfOffBits
};

const FrameCase kFrames[] = {
    {"TrueColour321", 321, 5, 24, 54},  // TGA rows of 963 bytes from DIB rows 964 apart
    {"Palette322", 322, 3, 8, 1078},    // DIB rows 324 apart
    {"SixteenColours", 13, 4, 4, 118},
    {"TwoColours", 19, 3, 1, 62},
};

std::vector<RGBQUAD> DistinctColours() {
  std::vector<RGBQUAD> colours;
  for (int i = 0; i < 256; ++i) {
    colours.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0});
  }
  return colours;
}

// The pixel value of x, y in a frame of `bits`: an index for 1, 4 and 8 bits, else a colour.
std::uint32_t PixelOf(int bits, int x, int y) {
  switch (bits) {
    case 1: return static_cast<std::uint32_t>((x ^ y) & 1);
    case 4: return static_cast<std::uint32_t>((x + 3 * y) % 16);
    case 8: return static_cast<std::uint32_t>((x * 3 + y * 5) % 256);
    default: return RGB(static_cast<BYTE>(x), static_cast<BYTE>(y * 40), static_cast<BYTE>(x ^ y));
  }
}

COLORREF ColourOf(int bits, int x, int y) {
  const std::uint32_t value = PixelOf(bits, x, y);
  if (bits == 24) return value;
  const RGBQUAD c = DistinctColours()[value];
  return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

HGLOBAL MakeFrame(const FrameCase& frame, std::uint32_t extraBytes = 0) {
  return MakePackedDib(
      frame.width, frame.height, frame.bits, DistinctColours(), [&](int x, int y) { return PixelOf(frame.bits, x, y); },
      extraBytes);
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> ExpectedTga(int width, int height, const std::function<COLORREF(int, int)>& colourAt) {
  std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 2);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 2);
  bytes.insert(bytes.end(), {24, 0x20});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colourAt(x, y);
      bytes.insert(bytes.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
    }
  }
  return bytes;
}

class FrameWriter : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    std::snprintf(appState.lastFramePath, sizeof appState.lastFramePath, "%s", temporaryPath.c_str());
    appState.nextFrame = 7;  // an export runs
  }
  void TearDown() override {
    appState.lastFramePath[0] = '\0';
    appState.nextFrame = -1;
    exportSettings.outputType = kOutputBmp;
    exportSettings.palette = PaletteMode::kPopularity;
    ScreenTest::TearDown();
  }

  // Writes the frame as `type`, keeping what the boxes said in `boxes`.
  std::int16_t Write(std::uint16_t type, const std::string& path, HGLOBAL dib) {
    exportSettings.outputType = type;
    ::testing::internal::CaptureStderr();
    const std::int16_t result = WriteFrameFile(path.c_str(), dib);
    boxes = ::testing::internal::GetCapturedStderr();
    return result;
  }

  // Runs the writer in a child process whose files may not grow beyond `limit` bytes, as on a
  // disk that fills up part-way; answers the writer's result and keeps the boxes' text.
  int WriteWithFileSizeLimit(std::uint16_t type, const std::string& path, HGLOBAL dib, rlim_t limit) {
    const std::string boxesPath = dir.file("boxes.txt");
    const pid_t child = fork();
    if (child == 0) {
      ::alarm(60);  // a writer that hangs fails the test rather than holding it
      const int boxesFile = ::open(boxesPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(boxesFile, STDERR_FILENO);
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &size);
      exportSettings.outputType = type;
      _exit(WriteFrameFile(path.c_str(), dib) + 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::vector<std::uint8_t> said = ReadFileBytes(boxesPath);
    boxes.assign(said.begin(), said.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) - 1 : -99;
  }
  int WriteInChild(std::uint16_t type, const std::string& path, HGLOBAL dib) {
    return WriteWithFileSizeLimit(type, path, dib, RLIM_INFINITY);
  }

  bool TemporaryFileExists() const { return fs::exists(temporaryPath); }

  TempDir dir;
  std::string temporaryPath = dir.file("_lastfrm.tga");
  std::string boxes;
};

TEST_F(FrameWriter, WritesBmpAsFileHeaderAndTheWholeBlockInItsReportedSize) {
  for (const FrameCase& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    // An odd surplus: the memory manager rounds the block up, and its zero bytes go out too.
    const HGLOBAL dib = MakeFrame(frame, 5);
    const std::vector<std::uint8_t> block = BlockBytes(dib);
    std::vector<std::uint8_t> expected = {'B', 'M'};
    PutLittleEndian(expected, static_cast<std::uint32_t>(14 + block.size()), 4);
    PutLittleEndian(expected, 0, 4);
    PutLittleEndian(expected, frame.bmpPixelOffset, 4);
    expected.insert(expected.end(), block.begin(), block.end());

    const std::string path = dir.file(std::string(frame.name) + ".bmp");
    EXPECT_EQ(Write(kOutputBmp, path, dib), 1);
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(boxes, "");
    FreeDib(dib);
  }
}

TEST_F(FrameWriter, WritesTgaTopRowFirstInBlueGreenRedWithoutPadding) {
  for (const FrameCase& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    const HGLOBAL dib = MakeFrame(frame);
    const std::string path = dir.file(std::string(frame.name) + ".tga");
    EXPECT_EQ(Write(kOutputTga, path, dib), 1);
    EXPECT_EQ(ReadFileBytes(path),
              ExpectedTga(frame.width, frame.height, [&](int x, int y) { return ColourOf(frame.bits, x, y); }));
    FreeDib(dib);
  }
}

TEST_F(FrameWriter, WritesAFrameTallerThanOneChunkOfRows) {
  const FrameCase frames[] = {{"Tall", 640, 480, 24, 54}, {"TallPalette", 701, 400, 8, 1078}};
  for (const FrameCase& frame : frames) {
    SCOPED_TRACE(frame.name);
    const HGLOBAL dib = MakeFrame(frame);
    const std::string path = dir.file("tall.tga");
    EXPECT_EQ(Write(kOutputTga, path, dib), 1);
    EXPECT_EQ(ReadFileBytes(path),
              ExpectedTga(frame.width, frame.height, [&](int x, int y) { return ColourOf(frame.bits, x, y); }));
    FreeDib(dib);
  }
}

TEST_F(FrameWriter, EncodesAFrameWithAColourTableStraightAsGif) {
  for (const FrameCase& frame : kFrames) {
    if (frame.bits == 24) continue;
    SCOPED_TRACE(frame.name);
    const HGLOBAL dib = MakeFrame(frame);
    const std::string path = dir.file(std::string(frame.name) + ".gif");
    EXPECT_EQ(Write(kOutputGif, path, dib), 1);
    const DecodedGif gif = DecodeGif(ReadFileBytes(path));
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.width, frame.width);
    ASSERT_EQ(gif.height, frame.height);
    EXPECT_EQ(gif.colourTable.size(), 3u << frame.bits) << "the frame's own depth";
    for (std::size_t i = 0; i < gif.colourTable.size() / 3; ++i) {
      const RGBQUAD c = DistinctColours()[i];
      EXPECT_EQ(RGB(gif.colourTable[3 * i], gif.colourTable[3 * i + 1], gif.colourTable[3 * i + 2]),
                RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        ASSERT_EQ(gif.indices[static_cast<std::size_t>(y * frame.width + x)], PixelOf(frame.bits, x, y))
            << x << "," << y;
      }
    }
    EXPECT_FALSE(TemporaryFileExists());
    FreeDib(dib);
  }
}

// PNG keeps every pixel exactly, at the frame's own depth: a palette of 2, 16 or 256 colours for
// a frame with a colour table, 8 bits a channel RGB for a true-colour one.
TEST_F(FrameWriter, WritesPngLosslesslyAtTheFramesOwnDepth) {
  for (const FrameCase& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    const HGLOBAL dib = MakeFrame(frame);
    const std::string path = dir.file(std::string(frame.name) + ".png");
    EXPECT_EQ(Write(kOutputPng, path, dib), 1);
    EXPECT_EQ(boxes, "");
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], frame.bits == 24 ? 8 : frame.bits) << "IHDR bit depth";
    EXPECT_EQ(bytes[25], frame.bits == 24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE) << "IHDR colour type";

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    ASSERT_EQ(image.width, static_cast<png_uint_32>(frame.width));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * frame.width + x) * 3)];
        ASSERT_EQ(RGB(p[0], p[1], p[2]), ColourOf(frame.bits, x, y)) << x << "," << y;
      }
    }
    FreeDib(dib);
  }
}

TEST_F(FrameWriter, QuantisesATrueColourFrameThroughTheTemporaryTga) {
  // Eight colours off the fixed ones, each exact in 6 bits once its low two bits are dropped.
  const COLORREF colours[] = {RGB(4, 8, 12),     RGB(200, 100, 52), RGB(100, 200, 149), RGB(255, 1, 128),
                              RGB(16, 250, 250), RGB(77, 66, 55),   RGB(120, 121, 122), RGB(3, 3, 250)};
  const auto colourAt = [&](int x, int y) { return colours[(x / 7 + y) % 8]; };
  const HGLOBAL dib = MakePackedDib(321, 6, 24, {}, colourAt);
  const std::string path = dir.file("FRAM0001.gif");
  EXPECT_EQ(Write(kOutputGif, path, dib), 1);
  const DecodedGif gif = DecodeGif(ReadFileBytes(path));
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.indices.size(), 321u * 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 321; ++x) {
      const std::size_t index = gif.indices[static_cast<std::size_t>(y * 321 + x)];
      const COLORREF c = colourAt(x, y);
      const auto scaled = [](BYTE v) { return static_cast<BYTE>((v >> 2) * 255 / 63); };
      ASSERT_EQ(RGB(gif.colourTable[3 * index], gif.colourTable[3 * index + 1], gif.colourTable[3 * index + 2]),
                RGB(scaled(GetRValue(c)), scaled(GetGValue(c)), scaled(GetBValue(c))))
          << x << "," << y;
    }
  }
  EXPECT_FALSE(TemporaryFileExists());
  FreeDib(dib);
}

// The quantiser reads the true-colour frame's own rows, not the temporary TGA written from them:
// the GIF must be the one the TGA file gives. A camera-like frame (a gradient under grain,
// tens of thousands of colours) with rows padded in the DIB.
TEST_F(FrameWriter, QuantisesAFramesRowsAsItsTgaFile) {
  const auto colourAt = [](int x, int y) {
    const int grain = static_cast<int>((x * 7919 + y * 104729) % 23) - 11;
    const auto level = [grain](int base) { return static_cast<BYTE>(std::clamp(base + grain, 0, 255)); };
    return RGB(level(x / 2 + y / 5), level(30 + y), level(250 - x / 3));
  };
  const HGLOBAL dib = MakePackedDib(401, 237, 24, {}, colourAt);
  const std::string tga = dir.file("frame.tga");
  const std::string direct = dir.file("direct.gif");
  ASSERT_EQ(Write(kOutputTga, tga, dib), 1);
  ASSERT_EQ(Write(kOutputGif, direct, dib), 1);
  EXPECT_FALSE(TemporaryFileExists());
  fs::copy_file(tga, temporaryPath);
  const std::string throughFile = dir.file("through-file.gif");
  ASSERT_TRUE(QuantizeTgaToGif(appState.lastFramePath, throughFile.c_str()).ok());
  EXPECT_TRUE(ReadFileBytes(direct) == ReadFileBytes(throughFile));
  FreeDib(dib);
}

// With the quality palette a true-colour frame of a few colours keeps them exactly, the low bits
// the popularity palette drops included; a frame with a colour table still goes straight to the
// encoder with its own table.
TEST_F(FrameWriter, TheQualityPaletteKeepsAFewColoursExactlyAndLeavesColourTablesAlone) {
  exportSettings.palette = PaletteMode::kQuality;
  const COLORREF colours[] = {RGB(4, 8, 13), RGB(5, 9, 14), RGB(200, 100, 51), RGB(255, 255, 255)};
  const auto colourAt = [&](int x, int y) { return colours[(x / 5 + y) % 4]; };
  const HGLOBAL dib = MakePackedDib(33, 7, 24, {}, colourAt);
  const std::string path = dir.file("FRAM0001.gif");
  EXPECT_EQ(Write(kOutputGif, path, dib), 1);
  const DecodedGif gif = DecodeGif(ReadFileBytes(path));
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.indices.size(), 33u * 7);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 33; ++x) {
      const std::size_t index = gif.indices[static_cast<std::size_t>(y * 33 + x)];
      ASSERT_EQ(RGB(gif.colourTable[3 * index], gif.colourTable[3 * index + 1], gif.colourTable[3 * index + 2]),
                colourAt(x, y))
          << x << "," << y;
    }
  }
  EXPECT_FALSE(TemporaryFileExists());
  FreeDib(dib);

  for (const FrameCase& frame : kFrames) {
    if (frame.bits == 24) continue;
    SCOPED_TRACE(frame.name);
    const HGLOBAL table = MakeFrame(frame);
    exportSettings.palette = PaletteMode::kPopularity;
    EXPECT_EQ(Write(kOutputGif, dir.file("popularity.gif"), table), 1);
    exportSettings.palette = PaletteMode::kQuality;
    EXPECT_EQ(Write(kOutputGif, dir.file("quality.gif"), table), 1);
    EXPECT_EQ(ReadFileBytes(dir.file("quality.gif")), ReadFileBytes(dir.file("popularity.gif")));
    FreeDib(table);
  }
}

TEST_F(FrameWriter, AnswersZeroForANullFrameAndMakesNoFile) {
  for (const std::uint16_t type : {kOutputBmp, kOutputTga, kOutputGif, kOutputPng}) {
    EXPECT_EQ(Write(type, dir.file("none"), HGLOBAL{}), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(boxes, "");
  EXPECT_EQ(appState.nextFrame, 7);
}

// The box names the file by its host path, in one form: a host directory with the backslash
// the Setup dialog closes it with reads "missing/FRAM0001.bmp", not "missing\FRAM0001.bmp".
TEST_F(FrameWriter, EndsTheExportWithABoxWhenAFileCannotBeCreated) {
  const HGLOBAL dib = MakeFrame(kFrames[0]);
  const std::string missing = dir.file("missing\\FRAM0001.bmp");
  EXPECT_EQ(Write(kOutputBmp, missing, dib), -1);
  EXPECT_EQ(boxes, "Couldn't Open File: " + dir.file("missing/FRAM0001.bmp") + "\n");
  EXPECT_EQ(appState.nextFrame, -1);

  // GIF output makes the temporary file too; its path is the one the box names.
  appState.nextFrame = 7;
  const std::string unreachable = dir.file("missing/_lastfrm.tga");
  std::snprintf(appState.lastFramePath, sizeof appState.lastFramePath, "%s", unreachable.c_str());
  EXPECT_EQ(Write(kOutputGif, dir.file("FRAM0001.gif"), dib), -1);
  EXPECT_EQ(boxes, "Couldn't Open File: " + unreachable + "\n");
  EXPECT_EQ(appState.nextFrame, -1);
  FreeDib(dib);
}

// Drive F is the host's /dev: "F:\full" names a device, which a frame never replaces or writes
// into. The box says why, and nothing is made.
TEST_F(FrameWriter, RefusesADeviceUnderAFramesNameSayingWhy) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  dosPaths().setDriveDirectory('F', "/dev");
  const HGLOBAL trueColour = MakeFrame(kFrames[0]);
  const HGLOBAL palette = MakeFrame(kFrames[1]);
  const struct {
    std::uint16_t type;
    HGLOBAL dib;
  } cases[] = {{kOutputBmp, trueColour},
               {kOutputTga, palette},
               {kOutputGif, trueColour},
               {kOutputGif, palette},
               {kOutputPng, trueColour}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    appState.nextFrame = 7;
    EXPECT_EQ(Write(c.type, "F:\\full", c.dib), -1);
    EXPECT_EQ(boxes,
              "Couldn't Open File: /dev/full: a character device is there, not a regular file; frames are "
              "written only as regular files\n");
    EXPECT_EQ(appState.nextFrame, -1);
    EXPECT_FALSE(TemporaryFileExists());
  }
  FreeDib(trueColour);
  FreeDib(palette);
}

// A FIFO under a frame's name would take the bytes and hold the writer until a reader came, for
// ever without one (opening it for writing alone waits): it is refused at once and left as it was.
TEST_F(FrameWriter, RefusesAFifoUnderAFramesNameWithoutWaitingForAReader) {
  const HGLOBAL big = MakeFrame(FrameCase{"Big", 640, 480, 24, 54});  // more than a pipe holds
  for (const std::uint16_t type : {kOutputBmp, kOutputTga, kOutputGif, kOutputPng}) {
    SCOPED_TRACE(type);
    const std::string fifo = dir.file("FRAM0001");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(WriteInChild(type, fifo, big), -1) << "-99: the writer hung or crashed";
    EXPECT_EQ(boxes, "Couldn't Open File: " + fifo +
                         ": a FIFO is there, not a regular file; frames are written only as regular files\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_FALSE(TemporaryFileExists());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "the FIFO and the boxes";
    fs::remove(fifo);
  }
  FreeDib(big);
}

// The temporary TGA of the GIF path has a name of the program's own: whatever stands there (here
// a FIFO, which would hold the writer) gives way to a fresh file, which goes afterwards.
TEST_F(FrameWriter, TheTemporaryTgaIsMadeAfreshWhateverHeldItsName) {
  const HGLOBAL big = MakeFrame(FrameCase{"Big", 640, 480, 24, 54});
  ASSERT_EQ(::mkfifo(temporaryPath.c_str(), 0600), 0);
  EXPECT_EQ(WriteInChild(kOutputGif, dir.file("FRAM0001.gif"), big), 1) << boxes;
  EXPECT_EQ(boxes, "");
  EXPECT_FALSE(fs::exists(temporaryPath));
  EXPECT_EQ(DecodeGif(ReadFileBytes(dir.file("FRAM0001.gif"))).error, "");
  FreeDib(big);
}

// Frame names up to the host's limit of 255 bytes are written (their temporary names are never
// longer); a longer one is refused with the reason, and nothing is made.
TEST_F(FrameWriter, NamesUpToTheHostsLimitAreWrittenAndLongerOnesRefusedSayingWhy) {
  const HGLOBAL frame = MakeFrame(kFrames[0]);
  for (std::size_t length = 246; length <= 255; ++length) {
    SCOPED_TRACE(length);
    for (const std::uint16_t type : {kOutputBmp, kOutputPng}) {
      const std::string name = std::string(length - 4, 'n') + (type == kOutputBmp ? ".bmp" : ".png");
      EXPECT_EQ(Write(type, dir.file(name), frame), 1) << boxes;
      EXPECT_TRUE(fs::is_regular_file(dir.file(name)));
      fs::remove(dir.file(name));
    }
  }
  // Multi-byte characters are cut whole in the temporary name: "é", one byte in the program's
  // text, two on the host.
  const std::string accented(125, '\xE9');
  EXPECT_EQ(Write(kOutputBmp, dir.file(accented + ".bmp"), frame), 1) << boxes;
  std::string onHost;
  for (int i = 0; i < 125; ++i) onHost += "\xC3\xA9";
  EXPECT_TRUE(fs::is_regular_file(dir.file(onHost + ".bmp")));
  fs::remove(dir.file(onHost + ".bmp"));

  appState.nextFrame = 7;
  const std::string tooLong = dir.file(std::string(252, 'n') + ".bmp");
  EXPECT_EQ(Write(kOutputBmp, tooLong, frame), -1);
  EXPECT_EQ(boxes, "Couldn't Open File: " + tooLong + ": the name is 256 bytes long, and the host takes at most 255\n");
  EXPECT_EQ(appState.nextFrame, -1);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  FreeDib(frame);
}

TEST(StagedFileNames, AreHiddenMarkedAndNeverLongerThanTheHostTakes) {
  EXPECT_EQ(StagedFile::TemporaryName("FRAM0007.gif", 1234, 255), ".FRAM0007.gif.quenzar-1234.part");
  for (std::size_t length = 1; length <= 255; ++length) {
    const std::string name = StagedFile::TemporaryName(std::string(length, 'x'), 4194304, 255);
    EXPECT_LE(name.size(), 255u) << length;
    EXPECT_EQ(StagedFile::OwnerOf(name), 4194304) << name;
  }
  EXPECT_LE(StagedFile::TemporaryName(std::string(255, 'x'), 12, 64).size(), 64u);
  // Never cut inside a character.
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";
  const std::string name = StagedFile::TemporaryName(accented, 999, 255);  // room for 237 bytes: 236 kept
  EXPECT_EQ(name.size(), 1 + 236 + std::string_view(".quenzar-999.part").size()) << name;
}

TEST(StagedFileNames, OnlyTheProgramsOwnNamesHaveAnOwner) {
  EXPECT_EQ(StagedFile::OwnerOf(".FRAM0007.gif.quenzar-1234.part"), 1234);
  EXPECT_EQ(StagedFile::OwnerOf("..quenzar-77.part"), 77);  // a name cut to nothing
  for (const char* other :
       {"holiday~99999.part", "FRAM0007.gif~1234.part", ".holiday~99999.part", ".quenzar-12.part", ".x.quenzar-.part",
        ".x.quenzar-0.part", ".x.quenzar-012.part", ".x.quenzar-1234567890.part", ".x.quenzar-12.part.txt",
        "x.quenzar-12.part", ".x.quenzar-1a2.part", ".x-12.part"}) {
    EXPECT_EQ(StagedFile::OwnerOf(other), 0) << other;
  }
}

// The cleanup removes the temporary frame files of copies that no longer run, and nothing else:
// not a person's files that look like the old temporary names, not a running copy's.
TEST(StagedFileNames, TheCleanupRemovesOnlyLeftoversOfCopiesThatAreGone) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string live = std::to_string(::getpid());
  TempDir dir;
  const std::vector<std::string> kept = {"holiday~" + dead + ".part", "FRAM0007.gif~" + dead + ".part",
                                         ".FRAM0001.bmp.quenzar-" + live + ".part", "FRAM0001.bmp",
                                         "notes.quenzar-" + dead + ".part"};
  for (const std::string& name : kept) WriteFileBytes(dir.file(name), {'k'});
  WriteFileBytes(dir.file(".FRAM0002.bmp.quenzar-" + dead + ".part"), {'h', 'a', 'l', 'f'});
  WriteFileBytes(dir.file("..quenzar-" + dead + ".part"), {'h'});
  fs::create_directory(dir.file(".sub.quenzar-" + dead + ".part"));  // not a file: stays
  RemoveLeftoverStagedFiles(dir.path().string());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
  std::vector<std::string> expected = kept;
  expected.push_back(".sub.quenzar-" + dead + ".part");
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// A disk that fills part-way through any of the writes: the frame file itself, the temporary TGA,
// the GIF encoder's output straight from a palette frame or behind the quantiser (a frame so
// small that its TGA fits where its GIF, with 768 bytes of colours, does not). Nothing is left
// under the frame's name but what was there before, and no temporary file at all.
TEST_F(FrameWriter, AWriteCutShortLeavesTheFramesNameAsItWas) {
  const HGLOBAL big = MakeFrame(FrameCase{"Big", 640, 480, 24, 54});
  const HGLOBAL palette = MakeFrame(kFrames[1]);
  const HGLOBAL tiny = MakeFrame(FrameCase{"Tiny", 8, 8, 24, 54});
  const struct {
    const char* what;
    std::uint16_t type;
    HGLOBAL dib;
    rlim_t room;
    bool named;  // the box names the frame file, else the temporary TGA
  } cases[] = {{"bmp", kOutputBmp, big, 100000, true},
               {"tga", kOutputTga, big, 100000, true},
               {"png", kOutputPng, big, 1000, true},
               {"gif, temporary tga", kOutputGif, big, 100000, false},
               {"gif from a palette", kOutputGif, palette, 500, true},
               {"gif behind the quantiser", kOutputGif, tiny, 500, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("FRAM0001");
    for (const bool before : {false, true}) {
      if (before) WriteFileBytes(path, {'o', 'l', 'd'});
      EXPECT_EQ(WriteWithFileSizeLimit(c.type, path, c.dib, c.room), -1);
      EXPECT_EQ(boxes, "ERROR: Couldn't write file: " + (c.named ? path : temporaryPath) + "\n");
      if (before) {
        EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
      } else {
        EXPECT_FALSE(fs::exists(path));
      }
      EXPECT_FALSE(TemporaryFileExists());
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), before ? 2 : 1)
          << "the frame file from before and the boxes' text";
      fs::remove(path);
    }
  }
  FreeDib(big);
  FreeDib(palette);
  FreeDib(tiny);
}

TEST_F(FrameWriter, RefusesFramesItCannotReadBeforeMakingAFile) {
  const HGLOBAL highColour = MakePackedDib(5, 2, 16, {}, [](int, int) { return 0u; });
  const HGLOBAL truncated = MakeFrame(kFrames[0]);
  ASSERT_TRUE(GlobalReAlloc(truncated, 40 + 964 * 2, GMEM_MOVEABLE));  // 5 rows claimed, 2 held
  const struct {
    std::uint16_t type;
    HGLOBAL dib;
  } cases[] = {{kOutputTga, highColour}, {kOutputGif, highColour}, {kOutputTga, truncated}, {kOutputGif, truncated}};
  const std::string path = dir.file("FRAM0001");
  for (const auto& c : cases) {
    appState.nextFrame = 7;
    EXPECT_EQ(Write(c.type, path, c.dib), -1);
    EXPECT_EQ(boxes, "ERROR: Unsupported frame format: " + path + "\n");
    EXPECT_EQ(appState.nextFrame, -1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  FreeDib(highColour);
  FreeDib(truncated);
}

TEST_F(FrameWriter, WriteBlockWritesEveryByte) {
  for (const DWORD count : {1u, 32767u, 32768u, 3u * 32767u + 5u}) {
    std::vector<std::uint8_t> data(count);
    for (DWORD i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    const std::string path = dir.file("block" + std::to_string(count));
    OFSTRUCT info;
    const HFILE file = OpenFile(path.c_str(), &info, OF_CREATE | OF_READWRITE);
    EXPECT_EQ(WriteBlock(file, data.data(), count), count);
    _lclose(file);
    EXPECT_EQ(ReadFileBytes(path), data);
  }
  const std::uint8_t byte = 0;
  EXPECT_EQ(WriteBlock(HFILE_ERROR, &byte, 1), 0u);
}

// The export's whole road on each screen: the capture of a painted window, then a GIF, directly
// from the 8-bit screen's palette frame or through the quantiser from the true-colour one.
class CapturedFrameAsGif : public FrameWriter, public ::testing::WithParamInterface<int> {
 protected:
  int ScreenBits() const override { return GetParam(); }
};

TEST_P(CapturedFrameAsGif, DecodesBackToWhatTheScreenShowed) {
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};
  const HWND window = MakeWindow(RECT{50, 60, 67, 69});
  for (int band = 0; band < 4; ++band) Paint(window, RECT{band * 4, 0, band * 4 + 4, 9}, colours[band]);
  Paint(window, RECT{16, 0, 17, 9}, colours[0]);
  const HGLOBAL dib = CaptureClientDib(window);
  ASSERT_TRUE(dib);
  const std::string path = dir.file("FRAM0000.gif");
  EXPECT_EQ(Write(kOutputGif, path, dib), 1);
  FreeDib(dib);

  const DecodedGif gif = DecodeGif(ReadFileBytes(path));
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.width, 17);
  ASSERT_EQ(gif.height, 9);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 17; ++x) {
      const std::size_t index = gif.indices[static_cast<std::size_t>(y * 17 + x)];
      ASSERT_EQ(RGB(gif.colourTable[3 * index], gif.colourTable[3 * index + 1], gif.colourTable[3 * index + 2]),
                colours[x < 16 ? x / 4 : 0])
          << x << "," << y;
    }
  }
  EXPECT_FALSE(TemporaryFileExists());
}

INSTANTIATE_TEST_SUITE_P(ScreenModes, CapturedFrameAsGif, ::testing::Values(8, 24),
                         [](const ::testing::TestParamInfo<int>& mode) { return std::to_string(mode.param) + "Bit"; });

}  // namespace
}  // namespace quenzar::testing
