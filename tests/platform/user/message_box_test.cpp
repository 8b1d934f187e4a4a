#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "harness.h"
#include "recording_window.h"
#include "user/window_system.h"
#include "win16/gdi.h"

using namespace win16;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class MessageBoxes : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    owner = windows->topLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 300, 200});
    harness.runUntilIdle();
  }
  HWND owner;
};

TEST_F(MessageBoxes, HeadlessBoxesAnswerTheirDefaultButtonAtOnce) {
  struct Case {
    UINT type;
    int answer;
  };
  for (const Case c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, Case{MB_YESNO, IDYES},
                       Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}, Case{MB_RETRYCANCEL | MB_ICONHAND, IDRETRY}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(owner, "Couldn't copy frame", "ERROR", c.type), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Couldn't copy frame\n");
  }
}

// Keys are fed to the box from a timer procedure, which only runs if the box keeps the loop
// going for other windows.
struct Script {
  static inline int ticks = 0;
  static inline UINT key = 0;
  static void tick(HWND, UINT, UINT, DWORD) {
    if (++ticks == 5) {
      auto& headless = static_cast<HeadlessDisplay&>(display().backend());
      headless.inject(InputEvent::keyDown(key));
      headless.inject(InputEvent::keyUp(key));
    }
  }
};

TEST_F(MessageBoxes, AModalBoxKeepsTimersRunningDisablesItsOwnerAndAnswersKeys) {
  windowSystem().messageBoxesOnScreen = true;
  struct Case {
    UINT type;
    UINT key;
    int answer;
  };
  for (const Case c : {Case{MB_OK, VK_RETURN, IDOK}, Case{MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
                       Case{MB_YESNO | MB_ICONQUESTION, 'N', IDNO}}) {
    Script::ticks = 0;
    Script::key = c.key;
    SetTimer(owner, 1, 100, Script::tick);
    bool ownerDisabledDuring = false;
    windows->handler = [&](const quenzar::testing::Received& r) -> std::optional<LRESULT> {
      if (r.message == WM_ENABLE && r.wParam == FALSE) ownerDisabledDuring = true;
      return std::nullopt;
    };
    EXPECT_EQ(MessageBox(owner, "Save the settings?", "Quenzar", c.type), c.answer);
    EXPECT_GE(Script::ticks, 5);
    EXPECT_TRUE(ownerDisabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    KillTimer(owner, 1);
  }
}

// How a box on the screen looks, read before Enter closes it.
struct BoxLook {
  RECT window{};
  RECT text{};                     // the text control's client area
  std::vector<std::string> lines;  // the text as the control shows it
  int lineWidthLimit = 0;          // the widest of those lines, measured in the control's font
  int wrappedHeight = 0;           // the height the control's own word wrap gives its text
  int lineHeight = 0;
};

struct BoxReader {
  static inline BoxLook look;
  static void tick(HWND owner, UINT, UINT id, DWORD) {
    KillTimer(owner, id);
    const HWND box = GetActiveWindow();
    const HWND text = GetDlgItem(box, 0xFFFF);
    GetWindowRect(box, &look.window);
    GetClientRect(text, &look.text);
    std::string shown(static_cast<std::size_t>(GetWindowTextLength(text)) + 1, '\0');
    shown.resize(static_cast<std::size_t>(GetWindowText(text, shown.data(), static_cast<int>(shown.size()))));
    const HDC dc = GetDC(text);
    const HFONT font = HFONT::fromParam(static_cast<std::uintptr_t>(SendMessage(text, WM_GETFONT, 0, 0)));
    const HGDIOBJ old = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(SYSTEM_FONT));
    for (std::size_t start = 0;;) {
      const std::size_t end = shown.find('\n', start);
      look.lines.push_back(shown.substr(start, end == std::string::npos ? std::string::npos : end - start));
      SIZE size{};
      GetTextExtentPoint(dc, look.lines.back().c_str(), static_cast<int>(look.lines.back().size()), &size);
      look.lineWidthLimit = std::max<int>(look.lineWidthLimit, size.cx);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    RECT wrapped{0, 0, look.text.right, 0};
    DrawText(dc, shown.c_str(), -1, &wrapped, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_CALCRECT);
    look.wrappedHeight = wrapped.bottom;
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    look.lineHeight = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(text, dc);
    auto& headless = static_cast<HeadlessDisplay&>(display().backend());
    headless.inject(InputEvent::keyDown(VK_RETURN));
    headless.inject(InputEvent::keyUp(VK_RETURN));
  }
};

std::string joined(const std::vector<std::string>& lines, const std::string& between) {
  std::string all;
  for (std::size_t i = 0; i < lines.size(); ++i) all += (i ? between : "") + lines[i];
  return all;
}

// A box is as wide as its widest line, wraps a line too wide for its share of the screen at its
// spaces, breaks a run without spaces (a long path) where it must, grows to show every line and
// stands whole on the screen. Nothing of the text is lost.
TEST_F(MessageBoxes, ABoxFitsItsLinesAndStaysOnTheScreen) {
  windowSystem().messageBoxesOnScreen = true;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const std::string path = "/home/someone/" + std::string(60, 'v') + "/" + std::string(120, 'x') + ".avi";
  std::string sentence;
  for (int i = 0; i < 30; ++i) sentence += (i ? " " : "") + std::string("word") + std::to_string(i);
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // the lines expected, or empty: more than one, whatever they are
    std::string between;             // what joins the shown lines back into the text
  };
  const Case cases[] = {
      {"three short lines",
       "NOSUCHFILE.AVI\nFile not found.\nPlease verify the correct filename was given.",
       {"NOSUCHFILE.AVI", "File not found.", "Please verify the correct filename was given."},
       "\n"},
      {"a long path alone", path, {}, ""},
      {"a long sentence", sentence, {}, " "},
      {"short text", "Couldn't copy frame", {"Couldn't copy frame"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxReader::look = {};
    SetTimer(owner, 2, 100, BoxReader::tick);
    EXPECT_EQ(MessageBox(owner, c.text.c_str(), "Couldn't Open File", MB_OK | MB_ICONEXCLAMATION), IDOK);
    const BoxLook& look = BoxReader::look;
    if (c.lines.empty())
      EXPECT_GT(look.lines.size(), 1u);
    else
      EXPECT_EQ(look.lines, c.lines);
    EXPECT_EQ(joined(look.lines, c.between), c.text) << "the text is kept whole";
    EXPECT_EQ(look.text.right, look.lineWidthLimit) << "as wide as the widest line";
    EXPECT_LE(look.text.right, screenWidth * 2 / 3);
    EXPECT_EQ(look.wrappedHeight, look.lineHeight * static_cast<int>(look.lines.size()))
        << "the control shows the lines as they are";
    EXPECT_GE(look.text.bottom, look.wrappedHeight) << "every line shows";
    EXPECT_GE(look.window.left, 0);
    EXPECT_GE(look.window.top, 0);
    EXPECT_LE(look.window.right, screenWidth);
    EXPECT_LE(look.window.bottom, screenHeight);
  }
}

}  // namespace
