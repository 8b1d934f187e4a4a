// The calls on dialog items by id, and wsprintf.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "dialog_fixture.h"

using namespace win16;

namespace quenzar::testing {
namespace {

using DialogItems = DialogTest;

TEST_F(DialogItems, TextAndNumbersGoInAndComeOutOfItems) {
  openModeless();
  EXPECT_EQ(GetDlgCtrlID(item(kSave)), kSave);
  EXPECT_EQ(GetDlgItem(dialog, 999), HWND{});
  SetDlgItemText(dialog, kNameLabel, "Frames");
  char buffer[4] = "xyz";
  // A 4-byte buffer holds 3 characters and a terminator, so "Frames" comes back as "Fra" with a
  // count of 3.
  EXPECT_EQ(GetDlgItemText(dialog, kNameLabel, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "Fra");
  // A missing item empties the buffer and answers 0.
  EXPECT_EQ(GetDlgItemText(dialog, 999, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetDlgItemText(dialog, kNameLabel, buffer, 0), 0);

  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // Surrounding spaces are accepted; a minus sign fails when unsigned, trailing letters fail,
  // 65536 overflows 16 bits, and signed values must lie within -32768..32767.
  for (const Case c :
       {Case{"12", FALSE, 12, TRUE}, Case{"  -7 ", TRUE, static_cast<UINT>(-7), TRUE}, Case{"-7", FALSE, 0, FALSE},
        Case{"12x", FALSE, 0, FALSE}, Case{"", FALSE, 0, FALSE}, Case{"65535", FALSE, 65535, TRUE},
        Case{"65536", FALSE, 0, FALSE}, Case{"32768", TRUE, 0, FALSE},
        Case{"-32768", TRUE, static_cast<UINT>(-32768), TRUE}, Case{"99999999999999999999", FALSE, 0, FALSE}}) {
    SetDlgItemText(dialog, kNameLabel, c.text);
    // 2 is neither TRUE nor FALSE, so the check shows that the call wrote the flag.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, kNameLabel, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  SetDlgItemInt(dialog, kNameLabel, static_cast<UINT>(-5), TRUE);
  EXPECT_EQ(GetDlgItemText(dialog, kNameLabel, buffer, sizeof buffer), 2);
  EXPECT_STREQ(buffer, "-5");
  SetDlgItemInt(dialog, kNameLabel, 70000, FALSE);  // a 16-bit number
  // The value is kept in 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(GetDlgItemInt(dialog, kNameLabel, nullptr, FALSE), 70000u - 65536u);
}

TEST_F(DialogItems, CheckCallsReachTheButtons) {
  openModeless();
  // Checking GIF clears BMP and TGA in the same range.
  CheckRadioButton(dialog, kBmp, kGif, kGif);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kBmp), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kTga), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kGif), 1u);
  CheckDlgButton(dialog, kLoop, 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLoop), 1u);
  EXPECT_EQ(SendDlgItemMessage(dialog, kLoop, BM_GETSTATE, 0, 0) & BST_CHECKMASK, 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 999), 0u);
  // The dialog's units, through its own font.
  RECT r{0, 0, 4, 8};
  MapDialogRect(dialog, &r);
  // 4 x 8 units of a 6 x 13 cell give 4 x 6 / 4 = 6 and 8 x 13 / 8 = 13 pixels.
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.bottom, 13);
  // WM_NEXTDLGCTL moves the focus on, back, or to a given control.
  SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), item(kGif));
  SendMessage(dialog, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), item(kNameField));
  SendMessage(dialog, WM_NEXTDLGCTL, item(kSave).param(), TRUE);
  EXPECT_EQ(GetFocus(), item(kSave));
  // Group moves wrap: after GIF, the last radio button, comes BMP, and before BMP comes GIF.
  EXPECT_EQ(GetNextDlgGroupItem(dialog, item(kGif), FALSE), item(kBmp));
  EXPECT_EQ(GetNextDlgGroupItem(dialog, item(kBmp), TRUE), item(kGif));
  // After Cancel, the last tab stop, the next tab stop wraps round to the name field.
  EXPECT_EQ(GetNextDlgTabItem(dialog, item(IDCANCEL), FALSE), item(kNameField));
}

TEST(Wsprintf, FormatsAsTheOriginalWithinItsBound) {
  struct Case {
    std::string expected;
    std::function<int(char*)> format;
  };
  const char* nullText = nullptr;
  const Case cases[] = {
      {"Version 3.1", [](char* o) { return wsprintf(o, "Version %d.%d", 3, 1); }},
      {"V03.10.000.", [](char* o) { return wsprintf(o, "V%02d.%02d.%03d.", 3, 10, 0); }},
      {"8192 KB Free", [](char* o) { return wsprintf(o, "%lu KB Free", static_cast<DWORD>(8388608u >> 10)); }},
      {"45%", [](char* o) { return wsprintf(o, "%d%%", 45); }},
      {"-12|65535|-1", [](char* o) { return wsprintf(o, "%d|%u|%d", -12, 65535, 65535); }},
      {"-70000|4294967295", [](char* o) { return wsprintf(o, "%ld|%lu", -70000, 0xFFFFFFFFu); }},
      {"ff|00FF|0x1a", [](char* o) { return wsprintf(o, "%x|%04X|%#x", 255, 255, 26); }},
      {"[  ab][ab  ][a]", [](char* o) { return wsprintf(o, "[%4s][%-4s][%.1s]", "ab", "ab", "abc"); }},
      {"[-0042][   -42]", [](char* o) { return wsprintf(o, "[%05d][%6d]", -42, -42); }},
      {"(null)c", [nullText](char* o) { return wsprintf(o, "%s%c", nullText, 'c'); }},
      {"FRAM0007.bmp", [](char* o) { return wsprintf(o, "%s%04d.bmp", "FRAM", 7); }},
  };
  for (const Case& c : cases) {
    // 1100 bytes is more than the 1024 the output may ever use.
    char out[1100];
    EXPECT_EQ(c.format(out), static_cast<int>(c.expected.size()));
    EXPECT_EQ(out, c.expected);
  }
  // Output stops at 1023 characters and a terminator, however wide the field.
  char big[2048];
  std::memset(big, 'x', sizeof big);
  const std::string longText(1500, 'a');
  // 1500 characters plus a 2000-wide field are cut to 1023 characters; the untouched byte after
  // the terminator shows nothing was written past it.
  EXPECT_EQ(wsprintf(big, "%s%2000d", longText.c_str(), 5), 1023);
  EXPECT_EQ(big[1023], '\0');
  EXPECT_EQ(big[1024], 'x');
}

}  // namespace
}  // namespace quenzar::testing
