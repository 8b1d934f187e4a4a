/*
 * Tests the window lifecycle through the recording class: the order of creation messages, a
 * creation refused from WM_CREATE, destruction order across children and owned windows, z-order
 * walking, activation and focus, show states with their WM_SIZE types, window words, text and
 * extra bytes, and class registration and removal. A last test uses its own session to check how a
 * class keeps a menu named by number.
 */
#include <gtest/gtest.h>

#include <optional>

#include "harness.h"
#include "recording_window.h"

using namespace win16;
using quenzar::testing::Received;
using quenzar::testing::RecordingTest;
using quenzar::testing::RecordingWindows;

namespace {

class WindowLifecycle : public RecordingTest {};

// This list serves both as the filter and as the expected order for a top-level window.
const std::vector<UINT> kCreationMessages = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                             WM_SHOWWINDOW,    WM_SIZE,     WM_MOVE};

TEST_F(WindowLifecycle, CreationMessagesComeInTheOriginalOrder) {
  const HWND frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 310, 210});
  ASSERT_TRUE(frame);
  // messagesOf drops every message outside the list, so other traffic between these does not
  // affect the comparison.
  EXPECT_EQ(windows->messagesOf(frame, kCreationMessages), kCreationMessages);

  // A child has no min/max query; its parent hears of it after WM_CREATE.
  windows->clear();
  const HWND child = windows->child(frame, 7, WS_VISIBLE, {0, 0, 50, 50});
  // A child gets the same sequence except WM_GETMINMAXINFO.
  EXPECT_EQ(windows->messagesOf(child, kCreationMessages),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW, WM_SIZE, WM_MOVE}));
  const auto order = windows->messages({WM_CREATE, WM_PARENTNOTIFY});
  // Filtering across all windows shows the child's WM_CREATE before the parent's WM_PARENTNOTIFY.
  EXPECT_EQ(order, (std::vector<UINT>{WM_CREATE, WM_PARENTNOTIFY}));

  // An invisible window gets its WM_SIZE and WM_MOVE when first shown.
  windows->clear();
  // No WS_VISIBLE, so sizing and moving wait for the first show.
  const HWND hidden = windows->topLevel("Hidden", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  EXPECT_EQ(windows->count(hidden, WM_SIZE), 0u);
  ShowWindow(hidden, SW_SHOW);
  EXPECT_EQ(windows->messagesOf(hidden, {WM_SHOWWINDOW, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_SIZE, WM_MOVE}));
}

TEST_F(WindowLifecycle, CreateAnsweringMinusOneFailsTheCreation) {
  windows->handler = [](const Received& r) -> std::optional<LRESULT> {
    // Answering -1 to WM_CREATE refuses the creation.
    if (r.message == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_FALSE(windows->topLevel("Refused", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 100, 100}));
  // A refused window still gets WM_DESTROY and WM_NCDESTROY, but it is never shown.
  EXPECT_EQ(windows->messages({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(windows->messages({WM_SHOWWINDOW}).size(), 0u);
}

TEST_F(WindowLifecycle, DestroyGoesParentFirstThenChildrenAndOwnedWindowsBeforeTheirOwner) {
  const HWND parent = windows->topLevel("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {0, 0, 300, 300});
  const HWND a = windows->child(parent, 1, WS_VISIBLE, {0, 0, 10, 10});
  const HWND b = windows->child(a, 2, WS_VISIBLE, {0, 0, 5, 5});
  const HWND owned = windows->topLevel("Owned", WS_POPUP | WS_VISIBLE, {50, 50, 80, 80}, parent);
  windows->clear();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> seen;
  for (const Received& r : windows->log)
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) seen.emplace_back(r.hwnd, r.message);
  // The owned popup is destroyed completely first. WM_DESTROY then goes down from the parent to
  // its descendants, and WM_NCDESTROY comes back up from the deepest child.
  const std::vector<std::pair<HWND, UINT>> expected = {{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {parent, WM_DESTROY},
                                                       {a, WM_DESTROY},     {b, WM_DESTROY},       {b, WM_NCDESTROY},
                                                       {a, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  for (HWND h : {parent, a, b, owned}) EXPECT_FALSE(IsWindow(h));
  // The handle is already gone, so a second destroy fails.
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowLifecycle, ZOrderWalksUpwardWithHwndPrev) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  const HWND a = windows->topLevel("A", style, {0, 0, 100, 100});
  const HWND b = windows->topLevel("B", style, {10, 10, 110, 110});
  const HWND c = windows->topLevel("C", style, {20, 20, 120, 120});
  // Newest on top: C, B, A.
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), c);
  EXPECT_FALSE(GetWindow(c, GW_HWNDPREV));
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  EXPECT_TRUE(BringWindowToTop(a));
  EXPECT_FALSE(GetWindow(a, GW_HWNDPREV));
  // After a comes to the top, the former top window c lies directly below it.
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
  // The desktop's first child is the topmost top-level window.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), a);

  // An owned window stays above its owner when the owner comes to the top.
  const HWND popup = windows->topLevel("Popup", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, b);
  BringWindowToTop(b);
  // Bringing the owner up keeps its owned popup directly above it.
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), popup);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), b);
}

TEST_F(WindowLifecycle, SetActiveWindowAnswersThePreviousAndSendsActivation) {
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  const HWND a = windows->topLevel("A", style, {0, 0, 100, 100});
  const HWND b = windows->topLevel("B", style, {10, 10, 110, 110});
  // The window created last is active and has the focus.
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  windows->clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  // When the window is already active, the call answers that window itself.
  EXPECT_EQ(SetActiveWindow(a), a) << "already active: the window itself";
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  const std::vector<UINT> activation = {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};
  // The window losing activation gets no WM_SETFOCUS, and the gaining one gets no WM_KILLFOCUS.
  EXPECT_EQ(windows->messagesOf(b, activation), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(windows->messagesOf(a, activation), (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  for (const Received& r : windows->log) {
    if (r.message != WM_ACTIVATE) continue;
    const HWND other = HWND::fromParam(static_cast<std::uintptr_t>(r.lParam));
    // Each WM_ACTIVATE names the other window in lParam, with wParam saying whether this window
    // gains or loses.
    EXPECT_EQ(other, r.hwnd == a ? b : a) << "the low word of lParam names the other window";
    EXPECT_EQ(r.wParam, r.hwnd == a ? WA_ACTIVE : WA_INACTIVE);
  }
  // Destroying the active window activates the next one.
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(WindowLifecycle, ShowWindowStatesAndSizeTypes) {
  const HWND w = windows->topLevel("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {30, 40, 330, 240});
  windows->clear();
  EXPECT_TRUE(ShowWindow(w, SW_SHOWMINIMIZED));
  EXPECT_TRUE(IsIconic(w));
  RECT r;
  GetWindowRect(w, &r);
  // A minimised window is icon-sized.
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_FALSE(IsIconic(w));
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN)) << "a maximised client spans the screen";
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  // Restoring returns the rectangle the window had before it was minimised and maximised.
  EXPECT_EQ(r, (RECT{30, 40, 330, 240}));
  std::vector<WPARAM> sizes;
  for (const Received& x : windows->log)
    if (x.message == WM_SIZE && x.hwnd == w) sizes.push_back(x.wParam);
  // One WM_SIZE per state change, each typed by its state.
  EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED}));
  // ShowWindow answers the previous visibility: TRUE on the first hide, FALSE on the repeated one.
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  EXPECT_FALSE(ShowWindow(w, SW_HIDE));
}

TEST_F(WindowLifecycle, WindowWordsTextAndExtraBytes) {
  const HWND frame = windows->topLevel("Frame", WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
  const HWND child = windows->child(frame, 942, 0, {0, 0, 10, 10});
  // The id given to child() is read back as GWW_ID.
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 942);
  EXPECT_EQ(GetParent(child), frame);
  EXPECT_TRUE(GetWindowLong(child, GWL_STYLE) & static_cast<LONG>(WS_CHILD));
  // The setters answer the previous value, 0 for fresh extra bytes.
  EXPECT_EQ(SetWindowWord(child, 0, 0x1234), 0);
  EXPECT_EQ(GetWindowWord(child, 0), 0x1234);
  EXPECT_EQ(SetWindowLong(child, 4, -5), 0);
  EXPECT_EQ(GetWindowLong(child, 4), -5);
  // A word at offset 7 would need bytes 7 and 8 of an 8-byte area, so it reads 0.
  EXPECT_EQ(GetWindowWord(child, 7), 0) << "past the extra bytes";

  char buffer[100];
  // The count excludes the terminator.
  EXPECT_EQ(GetWindowText(frame, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "Frame");
  SetWindowText(frame, "movie.avi |0007");
  EXPECT_EQ(GetWindowTextLength(frame), 15);
  // A six-byte buffer holds five characters and the terminator, so the text is cut to five.
  EXPECT_EQ(GetWindowText(frame, buffer, 6), 5);
  EXPECT_STREQ(buffer, "movie");
  EXPECT_EQ(GetClassName(frame, buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "Recorder");
}

TEST_F(WindowLifecycle, ClassesRegisterOnceAndCannotGoWhileInUse) {
  WNDCLASS wc;
  // A lowercase name still finds "Recorder".
  EXPECT_TRUE(GetClassInfo(HINSTANCE{}, "recorder", &wc)) << "class names match without regard to case";
  // Registering an existing class answers 0.
  EXPECT_EQ(RegisterClass(&wc), 0) << "registered twice";
  const HWND w = windows->topLevel("W", 0, {0, 0, 10, 10});
  // Removal fails while a window of the class exists and succeeds once it is destroyed.
  EXPECT_FALSE(UnregisterClass("Recorder", HINSTANCE{}));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("Recorder", HINSTANCE{}));
  // After removal the class name no longer creates windows.
  EXPECT_FALSE(CreateWindow("Recorder", "", 0, 0, 0, 1, 1, HWND{}, HMENU{}, HINSTANCE{}, nullptr));
}

}  // namespace

namespace {

TEST(WindowClassMenuName, AMenuNamedByNumberIsKeptAsItsNumber) {
  quenzar::testing::TempDir dir;
  SessionOptions options;
  options.windowsDirectory = dir.path().string();
  // A session of its own with a temporary windows directory, rather than the recording fixture.
  Session session(options);
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Numbered";
  // A small integer in the name pointer names the menu by number, and GetClassInfo reports it as
  // "#42".
  wc.lpszMenuName = reinterpret_cast<LPCSTR>(std::uintptr_t{42});
  ASSERT_TRUE(RegisterClass(&wc));
  WNDCLASS out;
  ASSERT_TRUE(GetClassInfo(HINSTANCE{}, "Numbered", &out));
  EXPECT_STREQ(out.lpszMenuName, "#42");
}

}  // namespace
