// DefFrameProc and DefMDIChildProc: the default handling of an MDI frame and of its children.
#include "mdi.h"
#include "menu.h"
#include "system_menu.h"
#include "window_ops.h"

namespace win16 {

namespace {

// Returns the first child of the client whose id matches and that is not being destroyed. It
// returns an empty handle when the client is unknown or no child matches. WM_COMMAND in
// DefFrameProc uses it to turn a window-menu id into its child.
HWND childWithId(HWND client, UINT id) {
  if (const Window* c = windowOf(client))
    for (HWND h : c->children)
      if (const Window* w = windowOf(h); w && w->id == id && !w->destroying) return h;
  return HWND{};
}

}  // namespace

// Without MDI state for the client, every message goes straight to DefWindowProc. Each case below
// that breaks instead of returning also ends in DefWindowProc for the frame.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  MdiClientState* st = mdiStateOf(client);
  if (!st) return DefWindowProc(frame, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // A child's entry in the window menu activates that child.
      if (id >= st->firstChildId && st->firstChildId) {
        if (const HWND child = childWithId(client, id)) {
          // An iconic child is restored first and then activated through the client.
          if (IsIconic(child)) SendMessage(client, WM_MDIRESTORE, child.param(), 0);
          SendMessage(client, WM_MDIACTIVATE, child.param(), 0);
          return 0;
        }
      }
      // The system menu of a maximised child is the child's.
      if (id >= 0xF000 && st->maximized) {
        SendMessage(st->maximized, WM_SYSCOMMAND, wParam, lParam);
        return 0;
      }
      break;
    }
    case WM_SIZE:
      // The client covers the frame's whole client area, taking its width from the low word and
      // its height from the high word. For example, lParam 0x012C0280 gives 640 wide and 300 high.
      MoveWindow(client, 0, 0, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)),
                 TRUE);
      break;
    case WM_SETFOCUS:
      // Focus passes to the client only while it is visible, but the message is consumed either
      // way and never reaches DefWindowProc.
      if (IsWindowVisible(client)) SetFocus(client);
      return 0;
    case WM_NCACTIVATE: {
      // The frame's own caption is handled first. The active child's caption then takes the same
      // active or inactive state, and the frame's result is returned.
      const LRESULT r = DefWindowProc(frame, message, wParam, lParam);
      if (st->active) SendMessage(st->active, WM_NCACTIVATE, wParam, 0);
      return r;
    }
    case WM_SETTEXT:
      // Once frameTitleSaved is set, the frame keeps the text itself in frameTitle and passes the
      // caption to updateFrameTitle; a null lParam stores an empty title. Before that,
      // DefWindowProc sets the text as usual.
      if (st->frameTitleSaved) {
        st->frameTitle = lParam ? reinterpret_cast<const char*>(lParam) : "";
        updateFrameTitle(client);
        return TRUE;
      }
      break;
    case WM_MENUCHAR:
      // Alt+- opens the active child's system menu.
      if (LOWORD(wParam) == '-' && st->active) {
        // The command is posted, so it runs after this handler returns. MNC_CLOSE in the high word
        // tells the menu loop to close the current menu.
        PostMessage(st->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return MAKELRESULT(0, MNC_CLOSE);
      }
      break;
    default: break;
  }
  return DefWindowProc(frame, message, wParam, lParam);
}

// The client is the child's parent. If the child or its client has no MDI state, DefWindowProc
// handles everything.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* w = windowOf(child);
  const HWND client = w ? w->parent : HWND{};
  MdiClientState* st = mdiStateOf(client);
  if (!st) return DefWindowProc(child, message, wParam, lParam);
  switch (message) {
    case WM_SETTEXT: {
      // The frame title is refreshed only after the child's own text has changed, and only while
      // this child is the maximised one.
      const LRESULT r = DefWindowProc(child, message, wParam, lParam);
      if (st->maximized == child) updateFrameTitle(client);
      return r;
    }
    // Closing goes through the client as WM_MDIDESTROY; DefWindowProc never sees WM_CLOSE.
    case WM_CLOSE: SendMessage(client, WM_MDIDESTROY, child.param(), 0); return 0;
    case WM_CHILDACTIVATE: activateMdiChild(client, child); return 0;
    case WM_SETFOCUS:
    case WM_MOUSEACTIVATE:
      // Focus or a click on a child that is not active activates it. Both messages still reach
      // DefWindowProc afterwards, so WM_MOUSEACTIVATE gets its default result.
      if (st->active != child) activateMdiChild(client, child);
      break;
    case WM_GETMINMAXINFO: {
      // Maximised, the child fills the client with its frame just outside.
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      if (mmi && w) {
        RECT area;
        GetClientRect(client, &area);
        const RECT in = nonClientInsets(w->style, w->exStyle, false);
        // For example, a 600 by 400 client area with insets of 4 on the left, right and bottom and
        // 22 on top gives a maximum size of 608 by 426 at (-4, -22).
        mmi->ptMaxSize = POINT{area.right + in.left + in.right, area.bottom + in.top + in.bottom};
        mmi->ptMaxPosition = POINT{-in.left, -in.top};
        // The tracking limits are only ever raised, so they cannot stop the child from reaching
        // ptMaxSize.
        mmi->ptMaxTrackSize.x = std::max(mmi->ptMaxTrackSize.x, mmi->ptMaxSize.x);
        mmi->ptMaxTrackSize.y = std::max(mmi->ptMaxTrackSize.y, mmi->ptMaxSize.y);
      }
      return 0;
    }
    case WM_SIZE:
      // Only a change of state counts. A maximise by another child moves the mark to this one, and
      // any other size type for the maximised child, such as restored or minimised, clears it.
      if (const bool nowMaximized = wParam == SIZE_MAXIMIZED; nowMaximized != (st->maximized == child)) {
        st->maximized = nowMaximized ? child : HWND{};
        updateFrameTitle(client);
        // The child's boxes come onto the frame's menu bar or leave it, which may change how
        // many rows its items need.
        DrawMenuBar(GetParent(client));
      }
      break;
    case WM_SYSCOMMAND:
      // Commands that the child's system menu does not offer are swallowed with 0.
      if (!w || !systemCommandOffered(*w, wParam)) return 0;
      // The low four bits are masked off before the commands are matched. WM_MDINEXT carries 0 in
      // lParam for the next child and 1 for the previous one. Other commands fall through to
      // DefWindowProc.
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessage(client, WM_MDINEXT, child.param(), 0); return 0;
        case SC_PREVWINDOW: SendMessage(client, WM_MDINEXT, child.param(), 1); return 0;
        case SC_MAXIMIZE: SendMessage(client, WM_MDIMAXIMIZE, child.param(), 0); return 0;
        case SC_RESTORE: SendMessage(client, WM_MDIRESTORE, child.param(), 0); return 0;
        default: break;
      }
      break;
    default: break;
  }
  return DefWindowProc(child, message, wParam, lParam);
}

// Returns TRUE only after posting a system command to the active child. It does nothing without
// MDI state, without an active child, or for messages other than a key-down or system key-down.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg) {
  const MdiClientState* st = mdiStateOf(client);
  if (!st || !msg || !st->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // A negative GetKeyState means the key is down, so Ctrl must be held and Alt must not be.
  // Ctrl+F4 closes the active child, Ctrl+F6 moves to the next child and Ctrl+Shift+F6 to the
  // previous one.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  if (msg->wParam == VK_F4) {
    PostMessage(st->active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (msg->wParam == VK_F6) {
    PostMessage(st->active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace win16
