/*
 * Checks the MCI command-string parser and the error-text lookup by their outputs alone.
 * splitMciWords is tried on blanks, tabs and quotes. parseMciCommand runs against a table of
 * accepted strings, each compared on message, exact flags and, where given, a check of the parsed
 * fields. It then runs against a table of rejected strings, each naming the one error expected and
 * requiring message to stay 0. mciGetErrorString is swept over the error range and tried on short,
 * null and zero-size buffers.
 */
#include "mci/mci_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace win16;

namespace {

TEST(MciWords, SplitAtBlanksAndKeepQuotedBlanks) {
  std::vector<std::string> words;
  // Leading, trailing and repeated blanks and a tab all separate words without yielding empty
  // ones. Quotes keep their inner blanks and backslashes and are themselves dropped. A result of 0
  // means success.
  ASSERT_EQ(splitMciWords("  open \"C:\\My Clips\\a b.avi\"\talias 123  wait ", words), 0u);
  EXPECT_EQ(words, (std::vector<std::string>{"open", "C:\\My Clips\\a b.avi", "alias", "123", "wait"}));
  // An empty quoted pair still yields a word, the empty string.
  ASSERT_EQ(splitMciWords("open \"\" x", words), 0u);
  EXPECT_EQ(words, (std::vector<std::string>{"open", "", "x"}));
  // A quote left open is an error; it does not run on to the end of the text.
  EXPECT_EQ(splitMciWords("open \"no end", words), MCIERR_NO_CLOSING_QUOTE);
}

// One accepted command: its text, the message and exact flag set the parser must produce, and an
// optional check of fields. check is null when message and flags say it all.
struct Good {
  const char* text;
  UINT message;
  DWORD flags;
  std::function<void(const MciCommand&)> check;
};

TEST(MciCommandParser, ReadsEveryCommandTheDevicesTake) {
  const Good cases[] = {
      {"open \"C:\\My Clips\\a b.avi\" alias 123 wait shareable", MCI_OPEN,
       MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_WAIT | MCI_OPEN_SHAREABLE,
       [](const MciCommand& c) {
         // The device is the quoted path with blanks and backslashes kept and the quotes removed.
         EXPECT_EQ(c.device, "C:\\My Clips\\a b.avi");
         EXPECT_EQ(c.alias, "123");
       }},
      {"OPEN song.xyz TYPE sequencer", MCI_OPEN, MCI_OPEN_ELEMENT | MCI_OPEN_TYPE,
       [](const MciCommand& c) { EXPECT_EQ(c.deviceType, "sequencer"); }},
      {"close 123", MCI_CLOSE, 0, [](const MciCommand& c) { EXPECT_EQ(c.device, "123"); }},
      {"play 123  from 5 to 2", MCI_PLAY, MCI_FROM | MCI_TO,
       [](const MciCommand& c) {
         // The parser accepts a "to" below "from" and stores both as written; it does not check
         // their order.
         EXPECT_EQ(c.from, 5);
         EXPECT_EQ(c.to, 2);
       }},
      {"seek 123  to 17 wait", MCI_SEEK, MCI_TO | MCI_WAIT, [](const MciCommand& c) { EXPECT_EQ(c.to, 17); }},
      {"seek 123 to start", MCI_SEEK, MCI_SEEK_TO_START, nullptr},
      {"seek 123 to end notify", MCI_SEEK, MCI_SEEK_TO_END | MCI_NOTIFY, nullptr},
      {"step 123  by -3", MCI_STEP, MCI_DGV_STEP_FRAMES, [](const MciCommand& c) { EXPECT_EQ(c.frames, -3); }},
      {"step 123 reverse", MCI_STEP, MCI_DGV_STEP_REVERSE, nullptr},
      {"stop 123", MCI_STOP, 0, nullptr},
      {"pause 123", MCI_PAUSE, 0, nullptr},
      {"resume 123", MCI_RESUME, 0, nullptr},
      {"set 123  time format frames", MCI_SET, MCI_SET_TIME_FORMAT,
       [](const MciCommand& c) { EXPECT_EQ(c.timeFormat, MCI_FORMAT_FRAMES); }},
      {"set 123 time format milliseconds", MCI_SET, MCI_SET_TIME_FORMAT,
       [](const MciCommand& c) { EXPECT_EQ(c.timeFormat, MCI_FORMAT_MILLISECONDS); }},
      {"set 123 time format ms", MCI_SET, MCI_SET_TIME_FORMAT,
       [](const MciCommand& c) { EXPECT_EQ(c.timeFormat, MCI_FORMAT_MILLISECONDS); }},
      {"set 123  speed 500", MCI_SET, MCI_DGV_SET_SPEED, [](const MciCommand& c) { EXPECT_EQ(c.speed, 500); }},
      {"set 123  seek exactly off", MCI_SET, MCI_DGV_SET_SEEK_EXACTLY | MCI_SET_OFF, nullptr},
      {"set 123 audio all on", MCI_SET, MCI_SET_AUDIO | MCI_SET_ON,
       [](const MciCommand& c) { EXPECT_EQ(c.audio, MCI_SET_AUDIO_ALL); }},
      {"set 123 audio left off", MCI_SET, MCI_SET_AUDIO | MCI_SET_OFF,
       [](const MciCommand& c) { EXPECT_EQ(c.audio, MCI_SET_AUDIO_LEFT); }},
      {"setaudio 123  volume to 750", MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE,
       [](const MciCommand& c) {
         // "volume to 750" sets both the item flag and the value flag. The word "to" is required,
         // as the rejected "setaudio 123 volume 5" shows.
         EXPECT_EQ(c.audioItem, MCI_DGV_SETAUDIO_VOLUME);
         EXPECT_EQ(c.audioValue, 750);
       }},
      {"status 123 position", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_POSITION); }},
      {"status 123 start", MCI_STATUS, MCI_STATUS_ITEM | MCI_STATUS_START,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_POSITION); }},
      {"status 123 start position", MCI_STATUS, MCI_STATUS_ITEM | MCI_STATUS_START, nullptr},
      {"status 123  palette handle", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_DGV_STATUS_HPAL); }},
      {"status 123  seek exactly", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_DGV_STATUS_SEEK_EXACTLY); }},
      {"status 123 time format", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_TIME_FORMAT); }},
      {"status 123 media present", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_MEDIA_PRESENT); }},
      {"status 123 ready", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_READY); }},
      {"status 123 volume", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_DGV_STATUS_VOLUME); }},
      {"status 123 speed", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_DGV_STATUS_SPEED); }},
      {"status 123 length", MCI_STATUS, MCI_STATUS_ITEM,
       [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_LENGTH); }},
      {"status 123 mode", MCI_STATUS, MCI_STATUS_ITEM, [](const MciCommand& c) { EXPECT_EQ(c.item, MCI_STATUS_MODE); }},
      {"window 123 handle 4660", MCI_WINDOW, MCI_DGV_WINDOW_HWND,
       [](const MciCommand& c) { EXPECT_EQ(c.handle, 4660); }},
      {"window 123 handle default", MCI_WINDOW, MCI_DGV_WINDOW_HWND,
       [](const MciCommand& c) { EXPECT_EQ(c.handle, 0); }},
      {"put 123  destination at 0 0 320 240", MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT,
       [](const MciCommand& c) {
         // The four numbers after "at" fill rect in the order written; [2] and [3] hold the third
         // and fourth.
         EXPECT_EQ(c.rect[2], 320);
         EXPECT_EQ(c.rect[3], 240);
       }},
      {"put 123 source", MCI_PUT, MCI_DGV_PUT_SOURCE, nullptr},
      {"where 123 source", MCI_WHERE, MCI_DGV_WHERE_SOURCE, nullptr},
      {"where 123 destination", MCI_WHERE, MCI_DGV_WHERE_DESTINATION, nullptr},
      {"update 123 hdc 77 paint wait", MCI_UPDATE, MCI_DGV_UPDATE_HDC | MCI_DGV_UPDATE_PAINT | MCI_WAIT,
       [](const MciCommand& c) { EXPECT_EQ(c.handle, 77); }},
      {"realize 123 normal", MCI_REALIZE, MCI_DGV_REALIZE_NORM, nullptr},
      {"realize 123 background", MCI_REALIZE, MCI_DGV_REALIZE_BKGD, nullptr},
      {"realize 123", MCI_REALIZE, 0, nullptr},
  };
  // SCOPED_TRACE tags every failure with the command text. The ASSERT on the parse result ends the
  // whole test at the first rejected case, since all cases share one test.
  for (const Good& c : cases) {
    SCOPED_TRACE(c.text);
    MciCommand command;
    ASSERT_EQ(parseMciCommand(c.text, command), 0u);
    EXPECT_EQ(command.message, c.message);
    EXPECT_EQ(command.flags, c.flags);
    // Cases with a null check are judged on message and flags only.
    if (c.check) c.check(command);
  }
}

TEST(MciCommandParser, AnswersTheErrorOfTheFirstFault) {
  // When a text holds more than one fault, the expected error is the first one met reading left to
  // right. For example, "seek 123 to 5 to start" fails at the second "to" with
  // FLAGS_NOT_COMPATIBLE.
  struct Bad {
    const char* text;
    MCIERROR error;
  };
  const Bad cases[] = {
      {"", MCIERR_MISSING_COMMAND_STRING},
      {"   ", MCIERR_MISSING_COMMAND_STRING},
      {"jump 123", MCIERR_UNRECOGNIZED_COMMAND},
      {"play", MCIERR_MISSING_DEVICE_NAME},
      {"open \"\"", MCIERR_MISSING_DEVICE_NAME},
      {"open \"a.avi", MCIERR_NO_CLOSING_QUOTE},
      {"play 123 quickly", MCIERR_UNRECOGNIZED_KEYWORD},
      {"play 123 from", MCIERR_MISSING_PARAMETER},
      {"play 123 from five", MCIERR_BAD_INTEGER},
      {"play 123 from 5x", MCIERR_BAD_INTEGER},
      {"seek 123 to 99999999999", MCIERR_BAD_INTEGER},
      {"play 123 from 1 from 2", MCIERR_DUPLICATE_FLAGS},
      {"seek 123 wait wait", MCIERR_DUPLICATE_FLAGS},
      {"seek 123 to start to end", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"seek 123 to 5 to start", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"open a.avi alias", MCIERR_MISSING_STRING_ARGUMENT},
      {"open a.avi type", MCIERR_MISSING_STRING_ARGUMENT},
      {"set 123 time format smpte", MCIERR_BAD_TIME_FORMAT},
      {"set 123 time format", MCIERR_MISSING_PARAMETER},
      {"set 123 seek exactly", MCIERR_MISSING_PARAMETER},
      {"set 123 seek exactly maybe", MCIERR_UNRECOGNIZED_KEYWORD},
      {"set 123", MCIERR_MISSING_PARAMETER},
      {"setaudio 123 volume 5", MCIERR_UNRECOGNIZED_KEYWORD},
      {"setaudio 123 volume to", MCIERR_MISSING_PARAMETER},
      {"status 123", MCIERR_MISSING_PARAMETER},
      {"status 123 palette", MCIERR_MISSING_PARAMETER},
      {"status 123 colour", MCIERR_UNRECOGNIZED_KEYWORD},
      {"status 123 position length", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"window 123 handle", MCIERR_MISSING_PARAMETER},
      {"put 123 destination at 0 0 320", MCIERR_MISSING_PARAMETER},
      {"put 123 at 0 0 1 1", MCIERR_MISSING_PARAMETER},
      {"where 123", MCIERR_MISSING_PARAMETER},
      {"where 123 source destination", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"realize 123 normal background", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"stop 123 now", MCIERR_UNRECOGNIZED_KEYWORD},
  };
  for (const Bad& c : cases) {
    MciCommand command;
    // The command starts out not fresh, with a device already set. After every failure, message
    // must still be 0.
    command.device = "left over";
    EXPECT_EQ(parseMciCommand(c.text, command), c.error) << c.text;
    EXPECT_EQ(command.message, 0u) << "a failed parse leaves no half command: " << c.text;
  }
}

TEST(MciErrorText, EveryErrorHasATextAndBuffersAreRespected) {
  char text[128];
  // Sweeps every code from MCIERR_BASE + 1 to MCIERR_NO_INTEGER. Exactly four offsets (2, 4, 27,
  // 29) must answer FALSE and leave an empty string; every other code must give a non-empty text.
  for (MCIERROR e = MCIERR_BASE + 1; e <= MCIERR_NO_INTEGER; ++e) {
    const bool known = e != MCIERR_BASE + 2 && e != MCIERR_BASE + 4 && e != MCIERR_BASE + 27 && e != MCIERR_BASE + 29;
    EXPECT_EQ(mciGetErrorString(e, text, sizeof text), known ? TRUE : FALSE) << e;
    EXPECT_EQ(std::strlen(text) > 0, known) << e;
  }
  ASSERT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
  const std::string whole = text;
  char small[8];
  // Pre-filling with 'x' makes any byte written beyond the given size visible.
  std::memset(small, 'x', sizeof small);
  // With size 5, the text is cut to 4 characters plus the terminator and still answers TRUE.
  // small[5] must keep its 'x'.
  EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, 5));
  EXPECT_EQ(std::string(small), whole.substr(0, 4));
  EXPECT_EQ(small[5], 'x') << "nothing written past the size given";
  // A null buffer, a zero size and an unknown code each answer FALSE.
  EXPECT_FALSE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, nullptr, 10));
  EXPECT_FALSE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, small, 0));
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
}

}  // namespace
