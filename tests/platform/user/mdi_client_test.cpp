// The MDI client: children made, activated, maximised, arranged and closed, and the default
// frame and child procedures around them.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "harness.h"
#include "win16/user.h"

using namespace win16;
using quenzar::testing::HarnessTest;

namespace {

// One message as childProc saw it.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Points at the running fixture's log between SetUp and TearDown and is null otherwise. While it
// is null, childProc records nothing.
std::vector<Seen>* g_log = nullptr;  // the messages of the test that runs
// Set during the frame's WM_CREATE, so it is valid as soon as the frame's CreateWindow returns.
HWND g_client;
// The style and MDICREATESTRUCT lParam seen by the most recently created child. The lParam is -1
// when no MDICREATESTRUCT came.
LONG g_createStyle = 0;
LPARAM g_createParam = 0;

// Creates the MDI client while handling its own WM_CREATE, with child IDs counting from 942. Every
// message, including WM_CREATE, then goes on to DefFrameProc with the client.
LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CREATE) {
    CLIENTCREATESTRUCT ccs;
    ccs.idFirstChild = 942;
    g_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | 0x0100, 0, 0, 0, 0, h,
                            HMENU{}, HINSTANCE{}, &ccs);
  }
  return DefFrameProc(h, g_client, m, w, l);
}

// Logs before default handling, so a message is recorded even if that handling destroys the
// window.
LRESULT childProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log) g_log->push_back(Seen{h, m, w, l});
  if (m == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(l);
    // For an MDI child, lpCreateParams carries the MDICREATESTRUCT passed with WM_MDICREATE.
    const auto* mcs = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams);
    // Read back from the window, so it holds the style the client actually gave the child, not the
    // requested one.
    g_createStyle = GetWindowLong(h, GWL_STYLE);
    g_createParam = mcs ? mcs->lParam : -1;
  }
  return DefMDIChildProc(h, m, w, l);
}

class Mdi : public HarnessTest {
 protected:
  // One WNDCLASS registers both classes; only the procedure and name change between the two calls.
  void SetUp() override {
    HarnessTest::SetUp();
    // Hooked up before the frame exists, so children made at any point in the test are logged.
    g_log = &log;
    WNDCLASS wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "MdiFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = childProc;
    wc.lpszClassName = "MdiKid";
    RegisterClass(&wc);
    frame = CreateWindow("MdiFrame", "Quenzar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 640, 480,
                         HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    // Copied from the global that the frame's WM_CREATE filled in.
    client = g_client;
    harness.runUntilIdle();
  }
  // Unhooked first, so childProc cannot write into this fixture's log while teardown runs.
  void TearDown() override {
    g_log = nullptr;
    HarnessTest::TearDown();
  }
  // WM_MDICREATE returns the new child's handle as its result, and the tests treat a null handle
  // as failure.
  HWND makeChild(const char* title, LONG style = 0x0002, LPARAM param = 0) {
    MDICREATESTRUCT mcs;
    mcs.szClass = "MdiKid";
    mcs.szTitle = title;
    mcs.hOwner = HINSTANCE(GetWindowWord(client, GWW_HINSTANCE));
    mcs.style = style;
    mcs.lParam = param;
    return HWND::fromParam(
        static_cast<std::uintptr_t>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs))));
  }
  HWND active() const {
    return HWND::fromParam(static_cast<std::uintptr_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)));
  }
  std::string title(HWND h) const {
    // Zeroed and sized so that an overlong title is cut yet still terminated.
    char buf[100] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  std::vector<Seen> log;
  HWND frame, client;
};

// The client fills the frame's client area, and child IDs count up from idFirstChild in creation
// order: 942, 943, 944.
TEST_F(Mdi, TheFrameSizesItsClientAndTheNewestChildIsActive) {
  ASSERT_TRUE(client);
  RECT frameClient, clientRect;
  GetClientRect(frame, &frameClient);
  GetClientRect(client, &clientRect);
  EXPECT_EQ(clientRect.right, frameClient.right);
  EXPECT_EQ(clientRect.bottom, frameClient.bottom);

  const HWND a = makeChild("a.avi"), b = makeChild("b.avi"), c = makeChild("c.avi");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(active(), c);
  EXPECT_EQ(GetWindowWord(a, GWW_ID), 942);
  EXPECT_EQ(GetWindowWord(c, GWW_ID), 944);
  EXPECT_EQ(GetFocus(), c);
  // Closing the active child activates the next one.
  SendMessage(c, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(active(), b);
  // A child destroyed directly hands over too.
  DestroyWindow(b);
  EXPECT_EQ(active(), a);
}

// Each WM_CLOSE destroys the active child and another becomes active, until active() gives null.
// The limit of ten stops a loop that never empties.
TEST_F(Mdi, CloseAllEndsWhenNoChildIsLeft) {
  makeChild("1");
  makeChild("2");
  makeChild("3");
  int closes = 0;
  for (HWND h = active(); h; h = active()) {
    SendMessage(h, WM_CLOSE, 0, 0);
    ASSERT_LT(++closes, 10);
  }
  EXPECT_EQ(closes, 3);
}

// The low word of the requested style must survive, and the client must add the child, caption,
// system menu and thick-frame bits itself.
TEST_F(Mdi, TheClassSpecificStyleAndTheCreationDataReachTheChild) {
  const HWND h = makeChild("movie.avi", WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x0002, 1234);
  ASSERT_TRUE(h);
  EXPECT_EQ(g_createStyle & 0xFFFF, 0x0002);
  EXPECT_EQ(static_cast<DWORD>(g_createStyle) & (WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME),
            WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
  EXPECT_EQ(g_createParam, 1234);
  EXPECT_EQ(title(h), "movie.avi");
}

// The children are placed apart so that the click hits only a. Both children get WM_MDIACTIVATE: a
// with wParam TRUE and b with FALSE. The low word of lParam names the activated child and the high
// word the deactivated one.
TEST_F(Mdi, ActivationMessagesAndClicks) {
  const HWND a = makeChild("a"), b = makeChild("b");
  SetWindowPos(a, HWND{}, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(b, HWND{}, 300, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  harness.runUntilIdle();
  log.clear();
  POINT p{50, 50};
  ClientToScreen(a, &p);
  harness.click(p);
  EXPECT_EQ(active(), a);
  bool toA = false, toB = false;
  for (const Seen& s : log) {
    if (s.message != WM_MDIACTIVATE) continue;
    if (s.hwnd == a && s.wParam == TRUE && LOWORD(static_cast<std::uintptr_t>(s.lParam)) == a.value()) toA = true;
    if (s.hwnd == b && s.wParam == FALSE && HIWORD(static_cast<std::uintptr_t>(s.lParam)) == b.value()) toB = true;
  }
  EXPECT_TRUE(toA);
  EXPECT_TRUE(toB);
  // With two children, WM_MDINEXT alternates between them.
  SendMessage(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), b);
  SendMessage(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
}

TEST_F(Mdi, AMaximisedChildFillsTheClientAndNamesItselfInTheFrame) {
  const HWND a = makeChild("a.avi"), b = makeChild("b.avi");
  SendMessage(client, WM_MDIMAXIMIZE, b.param(), 0);
  EXPECT_TRUE(IsZoomed(b));
  // The high word of WM_MDIGETACTIVE's result is 1 while the active child is maximised.
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))), 1);
  RECT inner, area;
  GetClientRect(b, &inner);
  GetClientRect(client, &area);
  EXPECT_EQ(inner.right, area.right);
  EXPECT_EQ(inner.bottom, area.bottom);
  // While a child is maximised, the frame's title gains " - [child title]" and follows any change
  // to that title.
  EXPECT_EQ(title(frame), "Quenzar - [b.avi]");
  SetWindowText(b, "b.avi |0007");
  EXPECT_EQ(title(frame), "Quenzar - [b.avi |0007]");
  // Closing it hands the maximised state to the next child.
  SendMessage(b, WM_CLOSE, 0, 0);
  EXPECT_EQ(active(), a);
  EXPECT_TRUE(IsZoomed(a));
  SendMessage(client, WM_MDIRESTORE, a.param(), 0);
  EXPECT_FALSE(IsZoomed(a));
  // Restoring brings back the plain frame title.
  EXPECT_EQ(title(frame), "Quenzar");
}

// A maximised child follows the client as the frame is sized and stays maximised; one the
// program sizes itself is maximised no longer, and the frame's title lets it go.
TEST_F(Mdi, AMaximisedChildSizedByTheProgramIsMaximisedNoLonger) {
  const HWND a = makeChild("a.avi");
  SendMessage(client, WM_MDIMAXIMIZE, a.param(), 0);
  SetWindowPos(frame, HWND{}, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(IsZoomed(a));
  RECT inner, area;
  GetClientRect(a, &inner);
  GetClientRect(client, &area);
  EXPECT_EQ(inner, area);

  // Sizing the child directly ends the maximised state: the high word falls to 0 and the suffix
  // leaves the frame's title.
  MoveWindow(a, 10, 10, 120, 90, TRUE);
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(SendMessage(client, WM_MDIGETACTIVE, 0, 0))), 0);
  EXPECT_EQ(title(frame), "Quenzar");
}

// After tiling, the children's areas must add up exactly to the client's area; for example, a
// 600×400 client needs 240000. After cascading they overlap, so only containment is checked.
TEST_F(Mdi, TileAndCascadeKeepChildrenInsideTheClient) {
  const HWND kids[] = {makeChild("1"), makeChild("2"), makeChild("3")};
  RECT area;
  GetClientRect(client, &area);
  for (UINT how : {WM_MDITILE, WM_MDICASCADE}) {
    SendMessage(client, how, 0, 0);
    int totalArea = 0;
    for (HWND h : kids) {
      RECT r;
      GetWindowRect(h, &r);
      POINT tl{r.left, r.top};
      ScreenToClient(client, &tl);
      EXPECT_GE(tl.x, 0);
      EXPECT_GE(tl.y, 0);
      EXPECT_LE(tl.x + (r.right - r.left), area.right);
      EXPECT_LE(tl.y + (r.bottom - r.top), area.bottom);
      totalArea += (r.right - r.left) * (r.bottom - r.top);
    }
    if (how == WM_MDITILE) {
      EXPECT_EQ(totalArea, area.right * area.bottom);  // tiles cover it exactly
    }
  }
  EXPECT_EQ(active(), kids[2]);  // cascading keeps the active child in front
}

// Closing the frame takes its client and all its children with it.
TEST_F(Mdi, ClosingTheFrameDestroysEveryChild) {
  const HWND a = makeChild("a"), b = makeChild("b");
  SendMessage(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_FALSE(IsWindow(client));
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(b));
}

// With a menu set and a child maximised, the child's system box takes the left end of the frame's
// menu bar and its restore box the right end.
TEST_F(Mdi, AMaximisedChildsBoxesSitAtTheEndsOfTheFrameMenuBar) {
  const HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 13, ">>");
  SetMenu(frame, bar);
  const HWND a = makeChild("a.avi");
  SendMessage(client, WM_MDIMAXIMIZE, a.param(), 0);
  harness.runUntilIdle();
  ASSERT_TRUE(IsZoomed(a));

  RECT win;
  GetWindowRect(frame, &win);
  POINT clientOrigin{0, 0};
  ClientToScreen(frame, &clientOrigin);
  // barMiddle is half a menu height above the client's top, which puts it in the menu bar's row.
  const int barMiddle = clientOrigin.y - GetSystemMetrics(SM_CYMENU) / 2;
  const int box = GetSystemMetrics(SM_CXSIZE);
  // frameSide is the width of the frame border to the left of the client.
  const int frameSide = clientOrigin.x - win.left;
  // The bar's first item moved right of the child's system box.
  EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0,
                        MAKELPARAM(static_cast<WORD>(win.left + frameSide + 2), static_cast<WORD>(barMiddle))),
            HTMENU);
  // Clicks the middle of the rightmost box, which lies one box width in from the inner edge of the
  // right border.
  harness.click(POINT{win.right - frameSide - box / 2, barMiddle});
  harness.runUntilIdle();
  EXPECT_FALSE(IsZoomed(a)) << "the restore box at the bar's right end restores the child";
}

}  // namespace
