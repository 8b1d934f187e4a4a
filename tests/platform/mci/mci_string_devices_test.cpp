// The MCI string and command interfaces over the device table: open with aliases, types and
// quoted names, replies and their truncation, the errors of bad names and bad files, and the
// wave and sequencer devices on virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "harness.h"
#include "media_fixtures.h"
#include "temp_dir.h"
#include "win16/mci.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

// Each test opens its own files in a fresh temporary directory.
class MciStringTest : public HarnessTest {
 protected:
  MCIERROR send(const std::string& command, std::string* reply = nullptr) {
    // The buffer starts as "junk" so a test can see whether the call overwrote the reply, as it
    // does on failure.
    char buffer[64] = "junk";
    const MCIERROR err = mciSendString(command.c_str(), buffer, sizeof buffer, HWND{});
    if (reply) *reply = buffer;
    return err;
  }
  long number(const std::string& command) {
    std::string reply;
    EXPECT_EQ(send(command, &reply), 0u) << command;
    // An empty reply gives -1 so it cannot pass for a real 0; std::stol throws on text that is not
    // a number.
    return reply.empty() ? -1 : std::stol(reply);
  }
  std::string wav(const std::string& name = "tone.wav", int ms = 1000) {
    const std::string path = dir.file(name);
    // Uses writeWav's default rate and channels; status length then answers `ms`.
    writeWav(path, ms);
    return path;
  }
  TempDir dir;
};

TEST_F(MciStringTest, OpenAnswersTheDeviceIdAndTheAliasNamesTheDevice) {
  const std::string path = wav();
  // A numeric alias is still an alias: "123" names device 1, and the wait and shareable words are
  // accepted alongside it.
  EXPECT_EQ(number("open " + path + " alias 123 wait shareable"), 1);
  EXPECT_EQ(number("status 123 length"), 1000);
  // Ids are handed out in order, 1 and then 2.
  EXPECT_EQ(number("open " + path + " alias second"), 2);

  std::string reply = "x";
  // The duplicate alias fails, and the reply, preset to "x", comes back empty.
  EXPECT_EQ(send("open " + path + " alias 123", &reply), MCIERR_DUPLICATE_ALIAS);
  EXPECT_EQ(reply, "") << "a failed command leaves an empty reply";
  EXPECT_EQ(send("status nothing length"), MCIERR_INVALID_DEVICE_NAME);
  EXPECT_EQ(send("close 123"), 0u);
  EXPECT_EQ(send("status 123 length"), MCIERR_INVALID_DEVICE_NAME);
  // The freed id is given out again.
  EXPECT_EQ(number("open " + path + " alias again"), 1);
  EXPECT_EQ(send("close all"), 0u);
  // close all also closes the device aliased second.
  EXPECT_EQ(send("status second mode"), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciStringTest, RepliesAreDecimalTextCutToTheBuffer) {
  const std::string path = wav("long.wav", 12345);
  ASSERT_EQ(send("open " + path + " alias a"), 0u);
  // A 4-byte buffer holds three digits and the terminator, so 12345 becomes 123.
  char reply[4] = "zzz";
  EXPECT_EQ(mciSendString("status a length", reply, sizeof reply, HWND{}), 0u);
  EXPECT_STREQ(reply, "123");
  // A size of 1 leaves room only for the terminator.
  EXPECT_EQ(mciSendString("status a length", reply, 1, HWND{}), 0u);
  EXPECT_STREQ(reply, "");
  // A null buffer of size 0 is accepted; the reply is dropped.
  EXPECT_EQ(mciSendString("status a length", nullptr, 0, HWND{}), 0u);
  EXPECT_EQ(mciSendString(nullptr, reply, sizeof reply, HWND{}), MCIERR_MISSING_COMMAND_STRING);
}

TEST_F(MciStringTest, QuotedNamesTypesAndProbing) {
  std::filesystem::create_directories(dir.path() / "with space");
  const std::string spaced = wav("with space/a tone.wav");
  EXPECT_EQ(send("open \"" + spaced + "\" alias q"), 0u);
  // Unquoted, the space splits the path and the leftover word is read as a keyword.
  EXPECT_EQ(send("open " + spaced + " alias r"), MCIERR_UNRECOGNIZED_KEYWORD) << "unquoted, the name splits";

  // No extension: the type names the device, or the content is probed.
  const std::string bare = dir.file("sound");
  writeWav(bare, 500);
  // The file has no extension, so type waveaudio chooses the device.
  EXPECT_EQ(send("open " + bare + " type waveaudio alias t"), 0u);
  EXPECT_EQ(number("status t length"), 500);
  // With no type, probing the content finds the wave; the same file may be open under two aliases.
  EXPECT_EQ(send("open " + bare + " alias p"), 0u);
  // An explicit type that no device here answers to is refused.
  EXPECT_EQ(send("open " + bare + " type cdaudio alias c"), MCIERR_INVALID_DEVICE_NAME);

  // Without an alias the file name addresses the device.
  const std::string plain = wav("plain.wav", 250);
  ASSERT_EQ(send("open " + plain), 0u);
  EXPECT_EQ(number("status " + plain + " length"), 250);
  // A second open without an alias uses the same name, so it reports the device already open.
  EXPECT_EQ(send("open " + plain), MCIERR_DEVICE_OPEN);
}

TEST_F(MciStringTest, BadFilesFailCleanlyAndLeaveTheTableAsItWas) {
  writeBytes(dir.file("empty.avi"), {});
  writeBytes(dir.file("text.avi"), std::vector<std::uint8_t>(4000, 'x'));
  writeBytes(dir.file("notes.xyz"), {'h', 'e', 'l', 'l', 'o'});
  writeBytes(dir.file("short.mid"), {'M', 'T', 'h', 'd', 0, 0});
  writeBytes(dir.file("bad.wav"), {'R', 'I', 'F', 'F', 1, 2, 3});
  const std::string clip = dir.file("clip.avi");
  writeRawAvi(clip, {32, 24, 10, 25}, 24);
  std::vector<std::uint8_t> cut = readBytes(clip);
  cut.resize(cut.size() / 3);
  writeBytes(dir.file("cut.avi"), cut);

  // A zero error accepts any failure for files that only need refusing; a nonzero one must match
  // exactly.
  const struct {
    const char* file;
    MCIERROR error;
  } cases[] = {
      {"missing.avi", MCIERR_FILE_NOT_FOUND}, {"empty.avi", 0}, {"text.avi", 0},
      {"notes.xyz", MCIERR_INVALID_FILE},     {"short.mid", 0}, {"bad.wav", 0},
  };
  for (const auto& c : cases) {
    const MCIERROR err = send("open " + dir.file(c.file) + " alias bad");
    EXPECT_NE(err, 0u) << c.file;
    if (c.error) {
      EXPECT_EQ(err, c.error) << c.file;
    }
    // A failed open never leaves a device named bad, so the alias is free for the next case.
    EXPECT_EQ(send("status bad mode"), MCIERR_INVALID_DEVICE_NAME) << c.file;
  }
  // A clip cut short opens with the frames it has, or not at all; either way nothing breaks.
  if (send("open " + dir.file("cut.avi") + " alias cut") == 0) {
    const long length = number("status cut length");
    EXPECT_LT(length, 9);
    EXPECT_EQ(send("seek cut to end wait"), 0u);
    EXPECT_EQ(send("close cut"), 0u);
  }
  // Id 1 shows that none of the failed opens kept an id or a table entry.
  EXPECT_EQ(number("open " + clip + " alias good"), 1) << "the table is still empty and usable";
}

TEST_F(MciStringTest, CommandFormSharesTheDevices) {
  const std::string path = wav("c.wav", 800);
  MCI_OPEN_PARMS open;
  open.lpstrElementName = path.c_str();
  open.lpstrAlias = "cmd";
  // The element and alias flags say which fields of the block to read; the new id comes back in
  // wDeviceID.
  ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS, &open), 0u);
  ASSERT_NE(open.wDeviceID, 0u);
  MCI_STATUS_PARMS status;
  status.dwItem = MCI_STATUS_LENGTH;
  ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, 800u);
  status.dwItem = MCI_STATUS_POSITION;
  // MCI_STATUS_START with the position item asks for the start position, which is 0.
  ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_STATUS_START, &status), 0u);
  EXPECT_EQ(status.dwReturn, 0u);

  MCI_SEEK_PARMS seek;
  seek.dwTo = 300;
  ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_SEEK, MCI_TO, &seek), 0u);
  // The seek sent through the command form shows through the string form under alias cmd, since
  // both reach one device.
  EXPECT_EQ(number("status cmd position"), 300);
  // Status needs its block, so null is an error.
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, nullptr), MCIERR_NULL_PARAMETER_BLOCK);
  // The media window passes play, pause, resume and stop through with no flags and no block.
  for (const auto& [message, mode] : {std::pair{MCI_PLAY, MCI_MODE_PLAY}, std::pair{MCI_PAUSE, MCI_MODE_PAUSE},
                                      std::pair{MCI_RESUME, MCI_MODE_PLAY}, std::pair{MCI_STOP, MCI_MODE_STOP}}) {
    // The mode follows each message in turn: play, pause, resume back to play, then stop.
    EXPECT_EQ(mciSendCommand(open.wDeviceID, message, 0, nullptr), 0u) << message;
    status.dwItem = MCI_STATUS_MODE;
    ASSERT_EQ(mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
    EXPECT_EQ(status.dwReturn, mode) << message;
  }
  // 77 is not an id that any open handed out.
  EXPECT_EQ(mciSendCommand(77, MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERR_INVALID_DEVICE_ID);
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_CLOSE, 0, nullptr), 0u);
  // After close the id no longer reaches a device.
  EXPECT_EQ(mciSendCommand(open.wDeviceID, MCI_STOP, 0, nullptr), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(MciStringTest, WaveDevicePlaysOnVirtualTime) {
  ASSERT_EQ(send("open " + wav("w.wav", 1000) + " alias w"), 0u);
  // Only milliseconds are accepted as the wave device's time format.
  EXPECT_EQ(send("set w time format frames"), MCIERR_BAD_TIME_FORMAT);
  EXPECT_EQ(send("set w time format ms"), 0u);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_STOP));
  ASSERT_EQ(send("play w"), 0u);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_PLAY));
  harness.advance(300);
  EXPECT_EQ(number("status w position"), 300);
  ASSERT_EQ(send("pause w"), 0u);
  harness.advance(500);
  // The 500 ms pause leaves the position at 300.
  EXPECT_EQ(number("status w position"), 300);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_PAUSE));
  ASSERT_EQ(send("resume w"), 0u);
  // 700 ms remain after resume, so 1000 ms reaches the end and stops at 1000.
  harness.advance(1000);
  EXPECT_EQ(number("status w mode"), static_cast<long>(MCI_MODE_STOP));
  EXPECT_EQ(number("status w position"), 1000);
  ASSERT_EQ(send("setaudio w volume to 500"), 0u);
  EXPECT_EQ(number("status w volume"), 500);
  // The length is 1000 ms, so 1000 is the last valid position and 1001 is out of range.
  EXPECT_EQ(send("seek w to 1001"), MCIERR_OUTOFRANGE);
}

TEST_F(MciStringTest, SequencerLengthFollowsTheTempoMap) {
  const std::string mid = dir.file("song.mid");
  writeBytes(mid, tempoChangeMidi());
  const std::string rmi = dir.file("song.rmi");
  // The .rmi holds the same MIDI bytes in a RIFF wrapper, so both report the same length.
  writeBytes(rmi, rmiBytes(tempoChangeMidi()));
  ASSERT_EQ(send("open " + mid + " alias s"), 0u);
  ASSERT_EQ(send("open " + rmi + " alias r"), 0u);
  EXPECT_EQ(number("status s length"), kTempoChangeMidiMs);
  EXPECT_EQ(number("status r length"), kTempoChangeMidiMs);
  ASSERT_EQ(send("play s from 1000"), 0u);
  // From 1000 ms, a whole song length of time is more than enough to reach the end.
  harness.advance(kTempoChangeMidiMs);
  EXPECT_EQ(number("status s mode"), static_cast<long>(MCI_MODE_STOP));
  EXPECT_EQ(number("status s position"), kTempoChangeMidiMs);
}

}  // namespace

namespace {

// "capability" tells a caller whether an export or a volume setting makes sense for the file:
// each device answers from what its file holds, as text and through the command form.
TEST_F(MciStringTest, CapabilityAnswersWhatTheFileHolds) {
  const std::string silent = dir.file("silent.avi");
  writeRawAvi(silent, ClipShape{32, 24, 2, 25}, 24);
  const std::string sounding = dir.file("sounding.avi");
  writeClipWithSound(sounding, 2);
  const std::string mid = dir.file("song.mid");
  writeBytes(mid, tempoChangeMidi());
  struct Case {
    std::string file;
    const char* hasVideo;
    const char* hasAudio;
  };
  for (const Case& c : {Case{silent, "true", "false"}, Case{sounding, "true", "true"}, Case{wav(), "false", "true"},
                        Case{mid, "false", "true"}}) {
    // Names the file in any failure inside the loop.
    SCOPED_TRACE(c.file);
    ASSERT_EQ(send("open " + c.file + " alias d"), 0u);
    std::string reply;
    EXPECT_EQ(send("capability d has video", &reply), 0u);
    EXPECT_EQ(reply, c.hasVideo);
    // The wait flag is accepted alongside the item.
    EXPECT_EQ(send("capability d has audio wait", &reply), 0u);
    EXPECT_EQ(reply, c.hasAudio);
    EXPECT_EQ(send("capability d can play", &reply), 0u);
    EXPECT_EQ(reply, "true");
    // Closing frees alias d for the next case.
    EXPECT_EQ(send("close d"), 0u);
  }

  // Open replies with the device id, kept for the command form below.
  const auto id = static_cast<MCIDEVICEID>(number("open " + silent + " alias v"));
  EXPECT_EQ(send("capability v"), MCIERR_MISSING_PARAMETER);
  EXPECT_EQ(send("capability v has"), MCIERR_MISSING_PARAMETER);
  EXPECT_EQ(send("capability v has colour"), MCIERR_UNRECOGNIZED_KEYWORD);
  // Two items in one capability command conflict.
  EXPECT_EQ(send("capability v has video has audio"), MCIERR_DUPLICATE_FLAGS);
  MCI_GETDEVCAPS_PARMS caps;
  caps.dwItem = MCI_GETDEVCAPS_HAS_VIDEO;
  ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, &caps), 0u);
  // The command form answers TRUE for the silent clip's video, matching the text reply "true".
  EXPECT_EQ(caps.dwReturn, static_cast<DWORD>(TRUE));
  EXPECT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, nullptr), MCIERR_NULL_PARAMETER_BLOCK);
}

}  // namespace
