// The "MDIClient" window: it makes, activates, arranges and destroys the MDI children inside a
// frame, and keeps a maximised child's title in the frame's caption.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "mdi.h"
#include "menu.h"
#include "window_ops.h"

namespace win16 {

namespace {

// The style every child gets unless the client has MDIS_ALLCHILDSTYLES.
constexpr DWORD kStandardChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                                      WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// What a creation request may add to a standard child: its state, scroll bars and the
// class-specific low word.
constexpr DWORD kRequestableStyle = WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL | 0xFFFF;

// Children already being destroyed do not count, so lists, activation and arranging skip them.
bool isChildOf(HWND client, HWND child) {
  const Window* c = windowOf(child);
  return c && c->parent == client && c->isChild() && !c->destroying;
}

std::vector<HWND> childrenOf(HWND client) {
  std::vector<HWND> out;
  if (const Window* w = windowOf(client))
    for (HWND h : w->children)
      if (isChildOf(client, h)) out.push_back(h);
  return out;  // z-order, topmost first
}

SIZE clientSize(HWND client) {
  RECT r;
  GetClientRect(client, &r);
  return SIZE{r.right, r.bottom};
}

// The child to activate instead of `leaving`: the next one down the z-order that is shown.
HWND nextChild(HWND client, HWND leaving) {
  for (HWND h : childrenOf(client))
    if (h != leaving && IsWindowVisible(h)) return h;
  return HWND{};
}

// A child is cleared only if it is the recorded maximised one. The title is always refreshed, but
// the menu bar is redrawn only when the maximised child actually changed.
void noteMaximized(HWND client, HWND child, bool maximized) {
  MdiClientState* st = mdiStateOf(client);
  if (!st) return;
  const HWND before = st->maximized;
  if (maximized)
    st->maximized = child;
  else if (st->maximized == child)
    st->maximized = HWND{};
  updateFrameTitle(client);
  // The frame's menu bar shows the maximised child's boxes.
  if (before != st->maximized) DrawMenuBar(GetParent(client));
}

// The previous maximised child is restored first, so at most one child is recorded as maximised
// before the new one is activated.
void maximizeChild(HWND client, HWND child) {
  MdiClientState* st = mdiStateOf(client);
  if (!st || !isChildOf(client, child)) return;
  if (st->maximized && st->maximized != child) {
    const HWND old = st->maximized;
    ShowWindow(old, SW_SHOWNORMAL);
    noteMaximized(client, old, false);
  }
  ShowWindow(child, SW_SHOWMAXIMIZED);
  noteMaximized(client, child, true);
  activateMdiChild(client, child);
}

void restoreChild(HWND client, HWND child) {
  if (!isChildOf(client, child)) return;
  ShowWindow(child, SW_RESTORE);
  noteMaximized(client, child, false);
}

// Visibility, maximise and minimise are stripped so the child is created hidden and normal, then
// shown and maximised here. A new child is also maximised while another one is. For example, a
// 600x400 client with caption plus frame of 20 gives 10 slots, so a twelfth child (count 11) goes
// to (20, 20) and gets the default 450x300. The id is firstChildId plus the child count, so a
// first id of 100 with three children gives 103.
HWND createChild(HWND client, const MDICREATESTRUCT* mcs) {
  MdiClientState* st = mdiStateOf(client);
  const Window* cw = windowOf(client);
  if (!st || !cw || !mcs || !mcs->szClass) return HWND{};
  const DWORD requested = static_cast<DWORD>(mcs->style);
  DWORD style = (cw->style & MDIS_ALLCHILDSTYLES) ? (requested | WS_CHILD | WS_CLIPSIBLINGS)
                                                  : (kStandardChildStyle | (requested & kRequestableStyle));
  const bool wantMax = (style & WS_MAXIMIZE) || (st->maximized && IsWindow(st->maximized));
  const bool wantMin = (style & WS_MINIMIZE) != 0;
  style &= ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);

  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  const SIZE area = clientSize(client);
  const auto count = static_cast<int>(childrenOf(client).size());
  if (x == CW_USEDEFAULT) {
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    const int slots = std::max(1, std::min(area.cx, area.cy) / 2 / std::max(1, step));
    x = y = (count % slots) * step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = area.cx * 3 / 4;
    cy = area.cy * 3 / 4;
  }
  const WORD id = static_cast<WORD>(st->firstChildId + static_cast<UINT>(count));
  const HWND child = CreateWindow(mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client, HMENU(id), mcs->hOwner,
                                  const_cast<MDICREATESTRUCT*>(mcs));
  if (!child) return HWND{};
  ShowWindow(child, wantMin ? SW_SHOWMINNOACTIVE : SW_SHOW);
  // Showing runs program code, so the child may already be gone.
  if (!IsWindow(child)) return HWND{};
  if (wantMax && !wantMin)
    maximizeChild(client, child);
  else
    activateMdiChild(client, child);
  return IsWindow(child) ? child : HWND{};
}

// Called before a child goes, however it goes: another child takes over.
void childLeaving(HWND client, HWND child) {
  MdiClientState* st = mdiStateOf(client);
  const Window* cw = windowOf(client);
  if (!st || !cw || cw->destroying) return;
  const bool wasMaximized = st->maximized == child;
  if (wasMaximized) noteMaximized(client, child, false);
  if (st->active != child) return;
  const HWND next = nextChild(client, child);
  if (next && wasMaximized)
    maximizeChild(client, next);
  else
    activateMdiChild(client, next);
}

// The successor takes over before the window is destroyed.
void destroyChild(HWND client, HWND child) {
  if (!isChildOf(client, child)) return;
  childLeaving(client, child);
  DestroyWindow(child);
}

// Going forward takes the topmost shown child, or the second one when that is `from`. Going back
// takes the bottom one. For example, with A, B, C from the top and A active, forward activates B
// and sinks A, giving B, C, A. A maximised `from` passes its state on. With fewer than two shown
// children nothing changes.
void activateNext(HWND client, HWND from, bool previous) {
  MdiClientState* st = mdiStateOf(client);
  if (!st) return;
  if (!from) from = st->active;
  std::vector<HWND> kids;
  for (HWND h : childrenOf(client))
    if (IsWindowVisible(h)) kids.push_back(h);
  if (kids.size() < 2) return;
  const HWND target = previous ? kids.back() : (kids.front() == from ? kids[1] : kids.front());
  const bool carry = st->maximized == from;
  if (carry)
    maximizeChild(client, target);
  else
    activateMdiChild(client, target);
  // Going forward, the child left sinks to the bottom, so repeating visits every child.
  if (!previous) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A maximised child is restored first, because tile and cascade place normal windows. Iconic
// children are left for arrangeIcons.
std::vector<HWND> arrangeable(HWND client) {
  if (MdiClientState* st = mdiStateOf(client); st && st->maximized) restoreChild(client, st->maximized);
  std::vector<HWND> out;
  for (HWND h : childrenOf(client))
    if (IsWindowVisible(h) && !IsIconic(h)) out.push_back(h);
  return out;
}

bool anyIconic(HWND client) {
  for (HWND h : childrenOf(client))
    if (IsWindowVisible(h) && IsIconic(h)) return true;
  return false;
}

void place(HWND h, int x, int y, int cx, int cy) {
  SetWindowPos(h, HWND{}, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void cascade(HWND client) {
  const std::vector<HWND> kids = arrangeable(client);
  if (kids.empty()) return;
  const SIZE area = clientSize(client);
  // One row of icon spacing is kept free at the bottom when any icon is shown.
  const int height = area.cy - (anyIconic(client) ? GetSystemMetrics(SM_CYICONSPACING) : 0);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const int n = static_cast<int>(kids.size());
  // For example, an 800x600 client, a step of 24 and three children give 752x552 windows at
  // offsets 0, 24 and 48, with the minimum track size as a floor.
  const int cx = std::max(GetSystemMetrics(SM_CXMINTRACK), area.cx - (n - 1) * step);
  const int cy = std::max(GetSystemMetrics(SM_CYMINTRACK), height - (n - 1) * step);
  // The bottom child first, so the active one ends up in front at the last step.
  for (int i = 0; i < n; ++i) place(kids[static_cast<std::size_t>(n - 1 - i)], i * step, i * step, cx, cy);
}

// For example, five children give 3 columns; 5 % 3 = 2, so columns 1 and 2 get an extra row: 1, 2
// and 2 rows. Edges come from integer division of the full size, so an 800-wide client splits at
// 0, 266, 533 and 800 with no gap.
void tile(HWND client) {
  const std::vector<HWND> kids = arrangeable(client);
  if (kids.empty()) return;
  const SIZE area = clientSize(client);
  const int height = area.cy - (anyIconic(client) ? GetSystemMetrics(SM_CYICONSPACING) : 0);
  const int n = static_cast<int>(kids.size());
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::size_t k = 0;
  for (int c = 0; c < columns; ++c) {
    // The last columns take the windows that do not divide evenly.
    const int rows = n / columns + (c >= columns - n % columns ? 1 : 0);
    const int x0 = area.cx * c / columns, x1 = area.cx * (c + 1) / columns;
    for (int r = 0; r < rows && k < kids.size(); ++r, ++k)
      place(kids[k], x0, height * r / rows, x1 - x0, height * (r + 1) / rows - height * r / rows);
  }
}

// Icons fill rows from the bottom up and left to right, each centred in its spacing cell. For
// example, spacing 64, icon 32 and a 300x200 client give 4 per row. Icon 0 goes to (16, 152) and
// icon 4 to (16, 88). The position is also recorded on the window.
void arrangeIcons(HWND client) {
  const SIZE area = clientSize(client);
  const int spacing = GetSystemMetrics(SM_CXICONSPACING), icon = GetSystemMetrics(SM_CXICON);
  const int perRow = std::max(1, area.cx / spacing);
  int i = 0;
  for (HWND h : childrenOf(client)) {
    Window* w = windowOf(h);
    if (!w || !w->minimized() || !w->visibleStyle()) continue;
    const int x = (i % perRow) * spacing + (spacing - icon) / 2;
    const int y = area.cy - (i / perRow + 1) * spacing + (spacing - icon) / 2;
    w->iconPosition = POINT{x, y};
    w->hasIconPosition = true;
    place(h, x, y, icon, icon);
    ++i;
  }
}

// Returns the topmost visible child whose window rectangle holds the point; the point is the one
// carried in WM_PARENTNOTIFY.
HWND childAt(HWND client, POINT p) {
  for (HWND h : childrenOf(client)) {
    const Window* w = windowOf(h);
    if (w && w->visibleStyle() && PtInRect(&w->windowRect, p)) return h;
  }
  return HWND{};
}

LRESULT mdiClientProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      MdiClientState st;
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // Without CLIENTCREATESTRUCT the state stays default: no window menu, first id 0.
      if (cs && cs->lpCreateParams) {
        const auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        st.windowMenu = ccs->hWindowMenu;
        st.firstChildId = ccs->idFirstChild;
      }
      mdiClients().clients[h] = st;
      return 0;
    }
    // The state goes here and default handling still runs, so pointers from mdiStateOf become
    // invalid after this.
    case WM_NCDESTROY: mdiClients().clients.erase(h); break;
    case WM_MDICREATE: return createChild(h, reinterpret_cast<const MDICREATESTRUCT*>(lParam)).param();
    case WM_MDIDESTROY: destroyChild(h, HWND::fromParam(wParam)); return 0;
    case WM_MDIACTIVATE:
      if (isChildOf(h, HWND::fromParam(wParam))) activateMdiChild(h, HWND::fromParam(wParam));
      return 0;
    case WM_MDIGETACTIVE: {
      const MdiClientState* st = mdiStateOf(h);
      if (!st) return 0;
      // The low word is the active child. The high word is 1 only when that child is the maximised
      // one.
      return MAKELRESULT(st->active.value(), st->maximized && st->maximized == st->active ? 1 : 0);
    }
    // A nonzero lParam means the previous child.
    case WM_MDINEXT: activateNext(h, HWND::fromParam(wParam), lParam != 0); return 0;
    case WM_MDIMAXIMIZE: maximizeChild(h, HWND::fromParam(wParam)); return 0;
    case WM_MDIRESTORE: restoreChild(h, HWND::fromParam(wParam)); return 0;
    case WM_MDITILE: tile(h); return TRUE;
    case WM_MDICASCADE: cascade(h); return TRUE;
    case WM_MDIICONARRANGE: arrangeIcons(h); return 0;
    case WM_MDISETMENU: {
      MdiClientState* st = mdiStateOf(h);
      const Window* w = windowOf(h);
      if (!st || !w) return 0;
      const HWND frame = w->parent;
      const HMENU old = GetMenu(frame);
      // The low word of lParam is the new frame menu and the high word the window menu; 0 leaves
      // either one as it is. The answer is the frame's old menu.
      const HMENU frameMenu = HMENU::fromParam(LOWORD(static_cast<std::uintptr_t>(lParam)));
      const HMENU windowMenu = HMENU::fromParam(HIWORD(static_cast<std::uintptr_t>(lParam)));
      if (windowMenu) st->windowMenu = windowMenu;
      if (frameMenu) SetMenu(frame, frameMenu);
      return old.param();
    }
    case WM_SIZE:
      // Maximising again makes the maximised child fit the new client size before default
      // handling.
      if (MdiClientState* st = mdiStateOf(h); st && st->maximized) ShowWindow(st->maximized, SW_SHOWMAXIMIZED);
      break;
    case WM_SETFOCUS:
      // The client passes the focus on to its active child unless that child is iconic.
      if (MdiClientState* st = mdiStateOf(h); st && st->active && !IsIconic(st->active)) SetFocus(st->active);
      return 0;
    case WM_PARENTNOTIFY:
      switch (LOWORD(wParam)) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
          // A click anywhere in a child activates it.
          if (const HWND c = childAt(h, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            if (const MdiClientState* st = mdiStateOf(h); st && st->active != c) activateMdiChild(h, c);
          break;
        case WM_DESTROY:
          // The low word of lParam is the child being destroyed.
          if (const HWND c = HWND::fromParam(LOWORD(static_cast<std::uintptr_t>(lParam))); isChildOf(h, c))
            childLeaving(h, c);
          break;
        default: break;
      }
      return 0;
    default: break;
  }
  return DefWindowProc(h, message, wParam, lParam);
}

}  // namespace

MdiClients::MdiClients(Session&) { windowSystem(); }
MdiClients& mdiClients() { return Session::current().part<MdiClients>(); }

// Points into the map. Inserting keeps it valid, but erasing on WM_NCDESTROY does not, so callers
// check again after sends.
MdiClientState* mdiStateOf(HWND client) {
  auto& all = mdiClients().clients;
  const auto it = all.find(client);
  return it == all.end() ? nullptr : &it->second;
}

bool isMdiChild(const Window& w) {
  const Window* p = w.isChild() ? windowOf(w.parent) : nullptr;
  // The class name is compared without regard to case.
  return p && p->windowClass && strcasecmp(p->windowClass->name.c_str(), kMdiClientClass) == 0;
}

void registerMdiClientClass(WindowSystem& ws) {
  auto cls = std::make_unique<WindowClass>();
  cls->atom = 0x8002;
  cls->name = kMdiClientClass;
  cls->style = CS_GLOBALCLASS;
  cls->proc = mdiClientProc;
  cls->background = HBRUSH(static_cast<WORD>(12 + 1));  // COLOR_APPWORKSPACE + 1
  ws.classes().push_back(std::move(cls));
}

// The old child gets WM_NCACTIVATE and WM_MDIACTIVATE with FALSE, and the new one gets them with
// TRUE. Both carry lParam with the new child in the low word and the old one in the high word.
// Those sends may destroy windows or activate another child, hence the recheck of the state
// pointer and active child. The child is raised without activating its top-level window.
void activateMdiChild(HWND client, HWND child) {
  MdiClientState* st = mdiStateOf(client);
  if (!st) return;
  const HWND old = st->active;
  if (old == child) return;
  st->active = child;
  const LPARAM pair = MAKELPARAM(child.value(), old.value());
  if (IsWindow(old)) {
    sendTo(old, WM_NCACTIVATE, FALSE, 0);
    sendTo(old, WM_MDIACTIVATE, FALSE, pair);
  }
  if (!IsWindow(child) || st != mdiStateOf(client) || st->active != child) return;
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  sendTo(child, WM_NCACTIVATE, TRUE, 0);
  sendTo(child, WM_MDIACTIVATE, TRUE, pair);
  // The keyboard follows the active child while the frame is the active window.
  if (IsWindow(child) && GetActiveWindow() == topLevelOf(client) && !IsIconic(child)) {
    const HWND focus = GetFocus();
    // The focus moves only if it is not already in the child or one of its descendants.
    if (!focus || (focus != child && !IsChild(child, focus))) SetFocus(child);
  }
}

// The frame's own text is saved once, on the first maximise, so titles never nest. For example,
// "Editor" with "Doc1" maximised shows "Editor - [Doc1]". Moving to Doc2 rebuilds "Editor -
// [Doc2]" from the saved text. With no maximised child, "Editor" comes back. Calling DefWindowProc
// directly leaves the frame's own procedure out.
void updateFrameTitle(HWND client) {
  MdiClientState* st = mdiStateOf(client);
  const Window* cw = windowOf(client);
  if (!st || !cw) return;
  const HWND frame = cw->parent;
  const Window* f = windowOf(frame);
  if (!f || !isTopLevel(*f)) return;
  const Window* max = windowOf(st->maximized);
  static constexpr const char* kSeparator = " - [";
  if (max) {
    if (!st->frameTitleSaved) {
      st->frameTitle = f->text;
      st->frameTitleSaved = true;
    }
    const std::string merged = st->frameTitle + kSeparator + max->text + "]";
    DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(merged.c_str()));
  } else if (st->frameTitleSaved) {
    st->frameTitleSaved = false;
    DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(st->frameTitle.c_str()));
  }
}

HWND maximizedChildOfFrame(HWND frame) {
  // Returns the first client whose parent is `frame` and whose maximised child is still a window.
  for (const auto& [client, state] : mdiClients().clients)
    if (state.maximized && IsWindow(state.maximized) && GetParent(client) == frame) return state.maximized;
  return HWND{};
}

}  // namespace win16
