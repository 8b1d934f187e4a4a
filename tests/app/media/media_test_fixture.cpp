/*
 * Builds the world each media test runs in. SetUp registers the media window classes and two test
 * classes. It makes an MDI frame, whose WM_CREATE creates the MDI client, and a popup parent whose
 * procedure appends mode and position notices to the shared static `notes`. Helpers write
 * generated clips and tones into the temporary directory. They create media windows either through
 * WM_MDICREATE, carrying the path only as the title, or through CreateWindow, carrying the path as
 * creation data, and then run the harness until idle so that the window's startup has finished
 * before the test looks. The screen helpers read pixels back from the headless display, and
 * ModalInput feeds scripted steps to modal loops through the window system's idle hook.
 */
#include "media_test_fixture.h"

#include <cstdint>
#include <vector>

#include "display/display.h"
#include "display/headless_display.h"
#include "user/menu_tracking.h"
#include "user/window_system.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace quenzar::testing {

using namespace win16;

// This storage is shared by all tests. SetUp clears it, so each test sees only its own notices.
std::vector<ParentNote> MediaTest::notes;

namespace {

// The frame's WM_CREATE fills this in before CreateWindow for the frame returns. SetUp copies it
// into the fixture only after that call.
HWND g_mdiClient;

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs;
    ccs.idFirstChild = 100;
    g_mdiClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, window,
                               HMENU{}, HINSTANCE{}, &ccs);
  }
  // Every message goes to DefFrameProc with the client handle. WM_CREATE gets there only after the
  // client exists.
  return DefFrameProc(window, g_mdiClient, message, wParam, lParam);
}

LRESULT RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the two report messages are recorded, in arrival order, with the value carried in lParam.
  if (message == MWM_MODECHANGED || message == MWM_POSITIONCHANGED) MediaTest::notes.push_back({message, lParam});
  return DefWindowProc(window, message, wParam, lParam);
}

// The harness display backend is cast to the headless display, so keys can be injected into it.
HeadlessDisplay& Headless() { return static_cast<HeadlessDisplay&>(win16::display().backend()); }

}  // namespace

// The harness is set up first, so that modules, classes and windows all exist on the fresh
// harness.
void MediaTest::SetUp() {
  HarnessTest::SetUp();
  notes.clear();
  instance = CreateModuleInstance("MEDIATEST");
  ASSERT_TRUE(RegisterMediaWindowClasses(instance));
  WNDCLASS wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  // A system colour index plus 1 given as a brush makes the background that system colour.
  wc.hbrBackground = HBRUSH(static_cast<WORD>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MediaTestFrame";
  RegisterClass(&wc);
  // The WNDCLASS is reused, so the recorder class shares the instance and background and differs
  // only in its procedure and name.
  wc.lpfnWndProc = RecorderProc;
  wc.lpszClassName = "MediaTestParent";
  RegisterClass(&wc);
  frame = CreateWindow("MediaTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 700, 560,
                       HWND{}, HMENU{}, instance, nullptr);
  mdiClient = g_mdiClient;
  // At x 720 the recorder sits beside the 700-wide frame, so neither covers the other on screen.
  recorder = CreateWindow("MediaTestParent", "Parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 720, 0, 80, 80, HWND{},
                          HMENU{}, instance, nullptr);
  harness.runUntilIdle();
}

// A test may already have destroyed either window, so each is destroyed only if it still exists;
// the idle run then lets destruction messages finish.
void MediaTest::TearDown() {
  if (IsWindow(frame)) DestroyWindow(frame);
  if (IsWindow(recorder)) DestroyWindow(recorder);
  harness.runUntilIdle();
  HarnessTest::TearDown();
}

std::string MediaTest::clip(const std::string& name, int width, int height, int frames) {
  const std::string path = dir.file(name);
  // Generated clips run at 25 frames a second and are written with 24 bits per pixel.
  writeRawAvi(path, ClipShape{width, height, frames, 25}, 24);
  return path;
}

std::string MediaTest::sound(const std::string& name, int durationMs) {
  const std::string path = dir.file(name);
  writeWav(path, durationMs);
  return path;
}

HWND MediaTest::mdiChild(const std::string& path, DWORD styleBits) {
  MDICREATESTRUCT mcs;
  mcs.szClass = kMediaWindowClass;
  mcs.szTitle = path.c_str();
  mcs.hOwner = instance;
  // CW_USEDEFAULT leaves position and size to the system; the media window's own sizing then sets
  // the client area.
  mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
  mcs.style = static_cast<LONG>(styleBits);
  // With no creation data, the path reaches the window only as its MDI title.
  mcs.lParam = 0;
  // WM_MDICREATE answers with the new handle as its result, which is turned back into an HWND
  // here.
  const HWND window = HWND::fromParam(
      static_cast<std::uintptr_t>(SendMessage(mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
  harness.runUntilIdle();
  return window;
}

HWND MediaTest::plainWindow(const std::string& path, DWORD style, bool child) {
  // A child has no caption; the top-level variant gets WS_POPUP with a caption so that the title
  // rules apply.
  const DWORD kind = child ? WS_CHILD : (WS_POPUP | WS_CAPTION);
  const HWND window = CreateWindow(kMediaWindowClass, "Untitled", kind | WS_VISIBLE | style, 0, 0, 200, 150,
                                   child ? recorder : HWND{}, HMENU{}, instance, const_cast<char*>(path.c_str()));
  harness.runUntilIdle();
  return window;
}

std::string MediaTest::title(HWND window) {
  // Titles longer than 299 characters come back truncated.
  char text[300] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

SIZE MediaTest::clientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

MediaWindowData& MediaTest::record(HWND window) {
  // When the window has no record, a non-fatal failure is raised and a static empty record is
  // returned, so callers can still read fields without crashing.
  MediaWindowData* data = MediaWindowDataOf(window);
  EXPECT_NE(data, nullptr);
  static MediaWindowData none{};
  return data ? *data : none;
}

COLORREF MediaTest::pixelOnScreen(HWND window, POINT client) {
  // The point is turned into screen coordinates and read through a DC on the whole display.
  ClientToScreen(window, &client);
  const HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  const COLORREF colour = GetPixel(screen, client.x, client.y);
  DeleteDC(screen);
  return colour;
}

int MediaTest::frameOnScreen(HWND window, SIZE size) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const Framebuffer& screen = win16::display().screen();
  // The buffer holds 4 bytes per pixel, 12288 bytes for 64 × 48. Only the first three bytes of
  // each pixel are copied from the screen rows, and the fourth stays 0.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.cx) * size.cy * 4);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      std::uint8_t* px = &pixels[(static_cast<std::size_t>(y) * size.cx + x) * 4];
      const std::uint8_t* row = screen.row(origin.y + y);
      for (int i = 0; i < 3; ++i) px[i] = row[(origin.x + x) * 4 + i];
    }
  // readFramePattern works on the copied block, with a stride of 4 bytes per pixel.
  return readFramePattern(pixels.data(), size.cx, size.cy, size.cx * 4);
}

ModalInput::ModalInput(std::deque<std::function<void()>> steps) : steps_(std::move(steps)) {
  // The idle hook runs one step each time the modal loop waits. When no steps are left, it records
  // a failure and posts a quit with code 1, so the loop ends instead of waiting forever.
  windowSystem().onIdleForever = [this] {
    if (steps_.empty()) {
      ADD_FAILURE() << "a modal loop waited for input the test did not give";
      PostQuitMessage(1);
      return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  };
}

// The hook captures `this`, so it is cleared before the object goes away.
ModalInput::~ModalInput() { windowSystem().onIdleForever = nullptr; }

// A key press is injected as a down event followed by an up event.
void InjectKey(UINT vk) {
  Headless().inject(InputEvent::keyDown(vk));
  Headless().inject(InputEvent::keyUp(vk));
}

HWND OpenPopupWindow() { return FindWindow(kPopupMenuClass, nullptr); }

}  // namespace quenzar::testing
