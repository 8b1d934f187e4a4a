// The Setup dialog and the About box, opened from the frame's menu and driven with real keys
// while they run their own modal loop: a script of steps runs one per timer tick inside it.
#include <gtest/gtest.h>
#include <strings.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "display/display.h"
#include "display/headless_display.h"
#include "export/export_settings.h"
#include "kernel/system_facts.h"
#include "program/command_ids.h"
#include "program/program_records.h"
#include "program_fixture.h"
#include "resources/dialog_templates.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

using namespace win16;

// Steps run inside the dialog's modal loop, one per timer tick. They are static because the timer
// callback is a plain function with no object. next is advanced before the call, so a step that
// ends the dialog is never run twice.
struct Script {
  static inline std::vector<std::function<void()>> steps;
  static inline std::size_t next = 0;
  static void tick(HWND, UINT, UINT, DWORD) {
    if (next < steps.size()) steps[next++]();
  }
};

// Each test begins with the program running and an empty script.
class DialogRun : public quenzar::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    startProgram();
    Script::steps.clear();
    Script::next = 0;
  }
  // Events go into the headless display's input queue and reach the dialog through its own modal
  // loop, like real input; the cast needs the headless backend.
  void inject(InputEvent e) { static_cast<HeadlessDisplay&>(display().backend()).inject(std::move(e)); }
  void key(UINT vk) {
    inject(InputEvent::keyDown(vk));
    inject(InputEvent::keyUp(vk));
  }
  // Types with real key presses, as a US keyboard gives the characters.
  void type(const std::string& text) {
    // Lower-case letters use the letter's key unshifted, capitals the same key with Shift, and on
    // a US layout a colon is Shift plus VK_OEM_1. Any other character fails the assertion, which
    // returns from type before any key is sent for it.
    for (const char c : text) {
      UINT vk = 0;
      bool shift = false;
      if (c >= 'a' && c <= 'z')
        vk = static_cast<UINT>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z')
        vk = static_cast<UINT>(c), shift = true;
      else if (c >= '0' && c <= '9')
        vk = static_cast<UINT>(c);
      else if (c == ' ')
        vk = VK_SPACE;
      else if (c == '\\')
        vk = VK_OEM_5;
      else if (c == ':')
        vk = VK_OEM_1, shift = true;
      ASSERT_NE(vk, 0u) << "cannot type " << c;
      // Shift is held only around the one key that needs it.
      if (shift) inject(InputEvent::keyDown(VK_SHIFT));
      key(vk);
      if (shift) inject(InputEvent::keyUp(VK_SHIFT));
    }
  }
  // Opens the dialog of `command` and runs `steps` in it, one each 100 ms; a dialog still open
  // after them is cancelled, and the test fails.
  void run(UINT command, std::vector<std::function<void()>> steps) {
    // A last step that ends the dialog, so a script that did not close it cannot leave the test
    // hanging in the modal loop.
    steps.push_back([] {
      ADD_FAILURE() << "the dialog was still open after its script";
      EndDialog(GetActiveWindow(), 0);
    });
    Script::steps = std::move(steps);
    Script::next = 0;
    // The timer is set before the command because SendMessage does not return until the dialog
    // ends; it is killed afterwards so no step fires later.
    SetTimer(appState.frameWindow, 77, 100, Script::tick);
    SendMessage(appState.frameWindow, WM_COMMAND, command, 0);
    KillTimer(appState.frameWindow, 77);
    harness.runUntilIdle();
  }
  // A click on the dialog's item, queued like the keys.
  void clickItem(int id) {
    // Aims at the centre of the item in screen coordinates, moving the mouse there first so the
    // press lands on it.
    RECT r;
    GetWindowRect(GetDlgItem(dialog(), id), &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    inject(InputEvent::mouseMove(at));
    inject(InputEvent::buttonDown(at, MouseButton::Left));
    inject(InputEvent::buttonUp(at, MouseButton::Left));
  }
  // While the modal dialog runs it is the active window.
  static HWND dialog() { return GetActiveWindow(); }
  static std::string itemText(int id) {
    char text[300] = {};
    GetDlgItemText(dialog(), id, text, sizeof text);
    return text;
  }
  static bool checked(int id) { return IsDlgButtonChecked(dialog(), id) != 0; }
  std::string settingsFile() const {
    char dir[300];
    GetWindowsDirectory(dir, sizeof dir);
    // The settings file sits in the directory GetWindowsDirectory reports.
    return std::string(dir) + "/" + kSettingsFile;
  }
  std::string settingsText() const {
    std::ifstream in(settingsFile());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Tab from the first tab stop to the output directory (a format button, the frame command).
  void toOutputDirectory() {
    key(VK_TAB);
    key(VK_TAB);
  }
};

// The dialog shows the settings in effect: with TGA as the output type only its button is checked.
// The directory and count are shown at their starting values, ".\" and "0".
TEST_F(DialogRun, SetupShowsTheSettingsWithTheFormatOfTheOutputType) {
  exportSettings.outputType = kOutputTga;
  std::snprintf(exportSettings.frameCommand, 300, "%s", "touch done");
  std::snprintf(exportSettings.baseName, 300, "%s", "SHOT");
  std::string caption;
  bool bmp = true, tga = false, gif = true;
  std::string command, base, dir, count;
  run(kCmdSetup, {[&] {
        char text[100] = {};
        GetWindowText(dialog(), text, sizeof text);
        caption = text;
        bmp = checked(kSetupBmp), tga = checked(kSetupTga), gif = checked(kSetupGif);
        command = itemText(kSetupFrameCommand), base = itemText(kSetupBaseName);
        dir = itemText(kSetupOutputDir), count = itemText(kSetupFrameCount);
        key(VK_ESCAPE);
      }});
  EXPECT_EQ(caption, "QUENZAR - Setup");
  EXPECT_FALSE(bmp);
  EXPECT_TRUE(tga);
  EXPECT_FALSE(gif);
  EXPECT_EQ(command, "touch done");
  EXPECT_EQ(base, "SHOT");
  EXPECT_EQ(dir, ".\\");
  EXPECT_EQ(count, "0");
}

TEST_F(DialogRun, OkPutsTheOutputDirectoryIntoEffectEndingInABackslash) {
  struct Case {
    const char* typed;  // replaces the whole field; empty clears it
    const char* outputDir;
  };
  // Trailing spaces are trimmed before the backslash is added, so "C:\OUT   " becomes "C:\OUT\". A
  // name already ending in a backslash is not given a second one, and an empty field becomes a
  // lone backslash.
  const Case cases[] = {{"C:\\OUT   ", "C:\\OUT\\"}, {"C:\\OUT\\", "C:\\OUT\\"}, {"", "\\"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    run(kCmdSetup, {[&] {
          toOutputDirectory();  // Tab selects the whole field
          if (*c.typed)
            type(c.typed);
          else
            key(VK_DELETE);
          key(VK_RETURN);
        }});
    EXPECT_EQ(std::string(exportSettings.outputDir), c.outputDir);
  }
  // OK puts the setting into effect in memory only.
  EXPECT_EQ(settingsText().find("C:\\OUT"), std::string::npos) << "OK writes no settings file";
}

// A directory that has no room left for its closing backslash (or would be cut to fit) would run
// into the base name and the files would go somewhere else: OK and Save refuse it with a box,
// the dialog stays open on the field, and nothing changes until one that fits is given.
TEST_F(DialogRun, AnOutputDirectoryWithNoRoomForItsBackslashIsRefused) {
  struct Case {
    std::string typed;
    bool kept;
  };
  // 298 characters plus the closing backslash is 299, the most that fits. 299 typed characters
  // need 300, and 350 need 351, so both are refused. A trailing backslash is kept as it is, and
  // the five spaces are trimmed before the backslash is added.
  const std::string d298(298, 'd');
  const Case cases[] = {{d298 + "d", false},
                        {d298 + std::string(52, 'd'), false},
                        {d298, true},
                        {d298 + "\\", true},
                        {d298 + "     ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    // Each case is tried with both buttons, from the same directory and with no settings file, so
    // the file's presence shows which button wrote it.
    for (const UINT button : {UINT{IDOK}, UINT{kSetupSave}}) {
      std::snprintf(exportSettings.outputDir, sizeof exportSettings.outputDir, "%s", ".\\");
      std::filesystem::remove(settingsFile());
      bool stayed = false, onTheField = false;
      ::testing::internal::CaptureStderr();
      run(kCmdSetup, {[&] {
                        // The field is set directly rather than typed key by key.
                        SetDlgItemText(dialog(), kSetupOutputDir, c.typed.c_str());
                        clickItem(static_cast<int>(button));
                      },
                      [&] {
                        // One tick later a refused directory has left the dialog open with the
                        // focus on the field; Escape then closes it so the failsafe step never
                        // runs.
                        stayed = IsWindow(dialog()) && GetDlgItem(dialog(), kSetupOutputDir);
                        onTheField = GetFocus() == GetDlgItem(dialog(), kSetupOutputDir);
                        if (stayed) key(VK_ESCAPE);
                      }});
      const std::string boxes = ::testing::internal::GetCapturedStderr();
      if (c.kept) {
        EXPECT_EQ(boxes, "");
        EXPECT_EQ(std::string(exportSettings.outputDir), d298 + "\\");
        EXPECT_EQ(std::filesystem::exists(settingsFile()), button == kSetupSave);
      } else {
        // The count in the box is the typed length plus 1 for the backslash; for example, 299
        // characters give 300.
        EXPECT_EQ(boxes, "QUENZAR - Setup: The output directory is too long: with its closing backslash it takes " +
                             std::to_string(c.typed.size() + 1) + " characters, and at most 299 fit.\n");
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(onTheField);
        EXPECT_STREQ(exportSettings.outputDir, ".\\");
        EXPECT_FALSE(std::filesystem::exists(settingsFile()));
      }
    }
  }
}

TEST_F(DialogRun, TwelveXCountsTwelveAndOkKeepsTheTextWhileSaveWritesTheNumber) {
  auto typeFrameCount = [&](const char* text, int button) {
    run(kCmdSetup, {[&] {
          SetFocus(GetDlgItem(dialog(), kSetupFrameCount));
          // Selects the whole field, 0 to 0xFFFF, so the typed text replaces it.
          SendDlgItemMessage(dialog(), kSetupFrameCount, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
          type(text);
          if (button == IDOK) {
            key(VK_RETURN);
          } else {
            clickItem(kSetupSave);
          }
        }});
  };
  // "12x" counts as 12, but OK keeps the text as typed in frameCountText, and the next Setup shows
  // it again.
  typeFrameCount("12x", IDOK);
  EXPECT_EQ(exportSettings.frameCount, 12);
  EXPECT_STREQ(exportSettings.frameCountText, "12x");
  std::string shown;
  run(kCmdSetup, {[&] {
        shown = itemText(kSetupFrameCount);
        key(VK_ESCAPE);
      }});
  EXPECT_EQ(shown, "12x");

  // Save writes the parsed number, and after it the dialog shows "12" rather than the typed text.
  typeFrameCount("12x", kSetupSave);
  EXPECT_EQ(exportSettings.frameCount, 12);
  EXPECT_NE(settingsText().find("Number of Frames=12\n"), std::string::npos) << settingsText();
  run(kCmdSetup, {[&] {
        shown = itemText(kSetupFrameCount);
        key(VK_ESCAPE);
      }});
  EXPECT_EQ(shown, "12");
}

TEST_F(DialogRun, CancelAfterEditingEverythingChangesNothing) {
  // A copy of the whole settings taken before, so every field can be compared afterwards.
  const ExportSettings before = exportSettings;
  run(kCmdSetup, {[&] {
        // One arrow changes the format; five Tabs then move through the fields, typing into each.
        key(VK_DOWN);  // another format
        for (int field = 0; field < 5; ++field) {
          key(VK_TAB);
          type("edited");
        }
        key(VK_ESCAPE);
      }});
  EXPECT_EQ(exportSettings.outputType, before.outputType);
  // Each pair holds two char arrays decayed to pointers, compared as strings by EXPECT_STREQ.
  for (const auto& [now, was] :
       {std::pair{exportSettings.frameCommand, before.frameCommand},
        std::pair{exportSettings.finalCommand, before.finalCommand},
        std::pair{exportSettings.outputDir, before.outputDir}, std::pair{exportSettings.baseName, before.baseName},
        std::pair{exportSettings.frameCountText, before.frameCountText}})
    EXPECT_STREQ(now, was);
  EXPECT_EQ(exportSettings.frameCount, before.frameCount);
}

TEST_F(DialogRun, ArrowsChooseTheFormatAndSaveWritesIt) {
  exportSettings.outputType = kOutputTga;
  run(kCmdSetup, {[&] {
        // The focus starts on the first tab stop, BMP; each arrow moves it on and chooses.
        key(VK_DOWN);
        key(VK_DOWN);
        clickItem(kSetupSave);
      }});
  // Save writes the chosen format to the file as well as putting it into effect.
  EXPECT_EQ(exportSettings.outputType, kOutputGif);
  EXPECT_NE(settingsText().find("Output Type=GIF"), std::string::npos) << settingsText();
}

TEST_F(DialogRun, ASaveThatCannotBeWrittenIsSaidAndTheSettingsStayInEffect) {
  // A directory at the file's path makes the write fail. The box names that path, and the new
  // directory still takes effect in memory.
  std::filesystem::create_directory(settingsFile());  // a directory where the file should be
  ::testing::internal::CaptureStderr();
  run(kCmdSetup, {[&] {
        toOutputDirectory();
        type("D:\\SHOTS\\");
        clickItem(kSetupSave);
      }});
  const std::string boxes = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("The settings could not be saved to"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find(settingsFile()), std::string::npos) << boxes;
  EXPECT_STREQ(exportSettings.outputDir, "D:\\SHOTS\\");
}

TEST_F(DialogRun, AboutShowsTheVersionsModeMemoryAndResources) {
  struct Case {
    const char* name;
    DWORD version;
    DWORD flags;
    DWORD freeBytes;
    const char* windows;
    const char* mode;
    const char* memory;
    const char* resources;
  };
  // Free space is shown in KB: 8 << 20 bytes give 8192 and 4096 bytes give 4. The resources are
  // set to 73 in each case, shown as 73%, except for the 3.0 case, which shows its own text.
  const Case cases[] = {
      {"3.1 enhanced", 0x0A03, WF_ENHANCED | WF_PMODE, 8u << 20, "Microsoft Windows Version 3.1", "386 Enhanced mode",
       "8192 KB Free", "73%"},
      {"3.0 standard", 0x0003, WF_STANDARD | WF_PMODE, 1u << 20, "Microsoft Windows Version 3.0", "Standard mode",
       "1024 KB Free", "? for V3.0"},
      {"WLO", 0x0A03, 0x8000, 0, "Microsoft Windows Version 3.1", "WLO Compatibilty mode", "0 KB Free", "73%"},
      {"no mode", 0x0A03, 0, 4096, "Microsoft Windows Version 3.1", "Undefined mode", "4 KB Free", "73%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win16::systemFacts().setVersion(c.version);
    win16::systemFacts().setWinFlags(c.flags);
    win16::systemFacts().setFreeSpace(c.freeBytes);
    // The free resources are set on every case, so only the version decides whether the percentage
    // is shown.
    win16::systemFacts().setFreeResources(GFSR_SYSTEMRESOURCES, 73);
    std::string caption, windows, mode, memory, resources, version;
    run(kCmdAbout, {[&] {
          char text[100] = {};
          GetWindowText(dialog(), text, sizeof text);
          caption = text;
          version = itemText(kAboutVersion), windows = itemText(kAboutWindowsVersion);
          mode = itemText(kAboutMode), memory = itemText(kAboutMemory), resources = itemText(kAboutResources);
          key(VK_RETURN);  // OK, the default button
        }});
    EXPECT_EQ(caption, "About Quenzar");
    EXPECT_EQ(version, "Quenzar V03.10.000.");
    EXPECT_EQ(windows, c.windows);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(memory, c.memory);
    EXPECT_EQ(resources, c.resources);
  }
}

// The labels of both dialogs fit their controls in the dialog font: a static's text on its one
// line, a button's beside its check mark or inside its bevel.
TEST_F(DialogRun, SetupAndAboutLabelsFitTheirControls) {
  // Fixed facts, so the About texts measured are the same on every run.
  win16::systemFacts().setVersion(0x0A03);
  win16::systemFacts().setWinFlags(WF_ENHANCED | WF_PMODE);
  win16::systemFacts().setFreeSpace(8u << 20);
  win16::systemFacts().setFreeResources(GFSR_SYSTEMRESOURCES, 73);
  // Each dialog is paired with its expected label count, so a walk that skipped controls would
  // fail instead of passing on fewer labels.
  const std::pair<UINT, int> dialogs[] = {{kCmdSetup, 11}, {kCmdAbout, 8}};  // and how many labels
  for (const auto& [command, count] : dialogs) {
    SCOPED_TRACE(command);
    std::vector<std::string> tooWide;
    int labels = 0;
    run(command, {[&] {
          const HDC dc = GetDC(dialog());
          // The dialog's own font is selected, so text is measured as the controls draw it.
          SelectObject(dc, HGDIOBJ::fromParam(static_cast<std::uintptr_t>(SendMessage(dialog(), WM_GETFONT, 0, 0))));
          for (HWND c = GetWindow(dialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[16] = {}, text[100] = {};
            GetClassName(c, cls, sizeof cls);
            GetWindowText(c, text, sizeof text);
            const bool isStatic = strcasecmp(cls, "Static") == 0, isButton = strcasecmp(cls, "Button") == 0;
            const DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
            // Skips controls without text, classes other than Static and Button, and icon statics,
            // which have no label to measure.
            if (!*text || (!isStatic && !isButton) || (isStatic && (style & SS_TYPEMASK) == SS_ICON)) continue;
            RECT r;
            GetClientRect(c, &r);
            const DWORD type = style & BS_TYPEMASK;
            const bool pushButton = isButton && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
            // A static gets its full width. A push button loses 8 pixels to its bevel, and any
            // other button loses 17 to its check mark.
            const int room = isStatic ? r.right : pushButton ? r.right - 8 : r.right - 17;
            RECT measured{0, 0, room, 0};
            // With DT_CALCRECT, DrawText only sets measured.right to the text's width on one line,
            // drawing nothing.
            DrawText(dc, text, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
            ++labels;
            if (measured.right > room) tooWide.push_back(text);
          }
          ReleaseDC(dialog(), dc);
          key(VK_ESCAPE);
        }});
    EXPECT_EQ(labels, count);
    // The message, and so front(), is evaluated only when the check fails, which is when the list
    // is not empty.
    EXPECT_TRUE(tooWide.empty()) << tooWide.front();
  }
}

}  // namespace
