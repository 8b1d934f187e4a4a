/*
 * Fills a scratch directory mapped as drive D and sets ofn as the program does. run stores steps
 * in Script's statics and starts a 100 ms timer, then calls GetOpenFileName, whose modal loop
 * dispatches the ticks; each tick runs one step. The helpers turn characters, keys and clicks into
 * events injected on the headless display, and rows and text read controls back. Because the state
 * is static, only one run can be active at a time.
 */
#include "open_dialog_fixture.h"

#include <filesystem>
#include <fstream>

#include "display/display.h"
#include "display/headless_display.h"
#include "kernel/dos_path.h"
#include "user/window_system.h"
#include "win16/controls.h"

namespace quenzar::testing {

using namespace win16;

namespace {

// The timer callback receives no context pointer, so the steps and progress live in static
// members.
struct Script {
  static inline std::vector<std::function<void()>> steps;
  static inline std::size_t next = 0;
  static inline bool overran = false;
  static void tick(HWND, UINT, UINT, DWORD) {
    if (next < steps.size()) {
      steps[next++]();
    } else {
      // With the steps used up and the dialog still open, each tick injects Escape so
      // GetOpenFileName returns; overran records that for run to report.
      overran = true;
      auto& screen = static_cast<HeadlessDisplay&>(display().backend());
      screen.inject(InputEvent::keyDown(VK_ESCAPE));
      screen.inject(InputEvent::keyUp(VK_ESCAPE));
    }
  }
};

HeadlessDisplay& headless() { return static_cast<HeadlessDisplay&>(display().backend()); }

void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

}  // namespace

void OpenDialogTest::SetUp() {
  HarnessTest::SetUp();
  windowSystem().messageBoxesOnScreen = true;
  for (const char* name :
       {"clip.avi", "second.avi", "Long File Name.avi", "tune.mid", "song.rmi", "notes.txt", "sound.wav"})
    touch(files.path() / name);
  std::filesystem::create_directory(files.path() / "sub");
  touch(files.path() / "sub" / "inner.avi");
  // Drive D is the scratch directory, so the initial directory "d:\" lists the files created
  // above.
  dosPaths().setDriveDirectory('D', files.path().string());
  ofn.lStructSize = kOpenFileNameSize;
  ofn.lpstrFilter = kProgramFilter;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = sizeof buffer;
  ofn.lpstrTitle = "Open";
  ofn.lpstrInitialDir = "d:\\";
  ofn.Flags = kProgramFlags;
}

void OpenDialogTest::TearDown() {
  // Dropping the steps releases lambdas that capture the finished test's locals.
  Script::steps.clear();
  HarnessTest::TearDown();
}

BOOL OpenDialogTest::run(std::vector<std::function<void()>> steps) {
  Script::steps = std::move(steps);
  Script::next = 0;
  Script::overran = false;
  // Timer id 1 on no window; it is killed once the dialog returns, so no tick runs afterwards.
  SetTimer(HWND{}, 1, 100, Script::tick);
  const BOOL answer = GetOpenFileName(&ofn);
  KillTimer(HWND{}, 1);
  EXPECT_FALSE(Script::overran) << "the dialog was still open after the last step";
  // A count below the number of steps means the dialog closed before every step had run.
  EXPECT_EQ(Script::next, Script::steps.size()) << "the dialog ended before every step ran";
  return answer;
}

// Real key presses for letters, digits and the punctuation of paths and patterns.
void OpenDialogTest::type(const std::string& t) {
  for (const char c : t) {
    // Lowercase letters are sent as their uppercase virtual key with no Shift, so 'c' presses the
    // 'C' key; uppercase letters add Shift.
    if (c >= 'a' && c <= 'z')
      key(static_cast<UINT>(c - 'a' + 'A'));
    else if (c >= 'A' && c <= 'Z')
      keyWith(VK_SHIFT, static_cast<UINT>(c));
    else if (c >= '0' && c <= '9')
      key(static_cast<UINT>(c));
    else if (c == '.')
      key(VK_OEM_PERIOD);
    else if (c == '\\')
      key(VK_OEM_5);
    else if (c == ';')
      key(VK_OEM_1);
    else if (c == ' ')
      key(VK_SPACE);
    else if (c == '*')
      keyWith(VK_SHIFT, '8');
    else if (c == '{')
      keyWith(VK_SHIFT, VK_OEM_4);
    else if (c == '}')
      keyWith(VK_SHIFT, VK_OEM_6);
    else if (c == '+')
      keyWith(VK_SHIFT, VK_OEM_PLUS);
    // Accented letters come as text, as the host's keyboard gives them.
    else if (static_cast<unsigned char>(c) >= 0x80)
      headless().inject(InputEvent::typed(std::string(1, c)));
    else
      ADD_FAILURE() << "cannot type " << c;
  }
}

void OpenDialogTest::key(UINT vk) {
  headless().inject(InputEvent::keyDown(vk));
  headless().inject(InputEvent::keyUp(vk));
}

void OpenDialogTest::keyWith(UINT modifier, UINT vk) {
  headless().inject(InputEvent::keyDown(modifier));
  // The modifier stays down around a full press and release of vk.
  key(vk);
  headless().inject(InputEvent::keyUp(modifier));
}

void OpenDialogTest::doubleClickRow(int listId, int row) {
  RECT r;
  const HWND list = item(listId);
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  // Eight pixels in from the row's left edge at its vertical middle, converted to screen
  // coordinates, which the injected events use.
  POINT p{r.left + 8, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  // Two press-and-release pairs at the same point make the double click.
  for (int i = 0; i < 2; ++i) {
    headless().inject(InputEvent::buttonDown(p, MouseButton::Left));
    headless().inject(InputEvent::buttonUp(p, MouseButton::Left));
  }
}

void OpenDialogTest::click(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  headless().inject(InputEvent::buttonDown(p, MouseButton::Left));
  headless().inject(InputEvent::buttonUp(p, MouseButton::Left));
}

std::vector<std::string> OpenDialogTest::rows(int listId) {
  std::vector<std::string> out;
  const HWND list = item(listId);
  const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXTLEN leaves out the terminator, hence the extra byte.
    std::vector<char> raw(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(raw.data()));
    out.emplace_back(raw.data());
  }
  return out;
}

std::string OpenDialogTest::text(HWND h) {
  char t[512] = {};
  GetWindowText(h, t, sizeof t);
  return t;
}

}  // namespace quenzar::testing
