// Sending, posting and taking messages: the event loop lives here, inside PeekMessage,
// GetMessage and WaitMessage.
#include <cstdio>

#include "display/display.h"
#include "event_loop.h"
#include "input_routing.h"
#include "window_ops.h"

namespace win16 {

namespace {

// A handle with this value stands for every top-level window, that is, the desktop's children.
constexpr WORD kBroadcast = 0xFFFF;
// While a started process runs, the loop looks for its end this often (real milliseconds).
constexpr Millis kProcessPollSlice = 20;

// Each message carries the current time and cursor position, which GetMessageTime and
// GetMessagePos read back later.
MSG stamped(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& ws = windowSystem();
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(ws.now());
  m.pt = ws.cursorPos;
  return m;
}

// Moves what arrived from outside (host input, due media events, ended processes) into the
// queue. Never advances virtual time.
void gatherExternalEvents() {
  WindowSystem& ws = windowSystem();
  display().backend().takeInput(ws.hostInput);
  while (!ws.hostInput.empty()) {
    const InputEvent e = std::move(ws.hostInput.front());
    ws.hostInput.pop_front();
    routeInput(e);
  }
  const Millis now = ws.now();
  // The loop walks a local copy of the source list, so changes to the list during dispatch do not
  // affect this pass.
  const std::vector<EventSource*> sources = ws.eventSources();
  for (EventSource* s : sources) s->dispatchDue(now);
}

// A hidden window is skipped together with its whole subtree. With a filter, only the filter
// window can be returned; the children are searched to find it.
HWND windowNeedingPaint(const Window& w, HWND filter) {
  if (!w.visibleStyle()) return HWND{};
  if ((!filter || filter == w.handle) && needsPaint(w)) return w.handle;
  // Lower siblings first, so that upper ones paint over them.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if (const Window* c = windowOf(*it))
      if (HWND h = windowNeedingPaint(*c, filter)) return h;
  return HWND{};
}

bool paintPending(HWND filter) { return static_cast<bool>(windowNeedingPaint(windowSystem().desktop(), filter)); }

bool filterAllows(const MessageFilter& f, UINT message) {
  return (f.first == 0 && f.last == 0) || (message >= f.first && message <= f.last);
}

std::optional<MSG> takeMessage(const MessageFilter& f, bool remove) {
  WindowSystem& ws = windowSystem();
  // Before anything is taken, queued keys are aimed at the focus window, or at the active window
  // when nothing has the focus.
  if (const HWND keys = ws.focus ? ws.focus : ws.active) ws.queue.retargetKeys(keys);
  // Order of priority: posted and input messages, then quit (only when no window filter is set),
  // then paint, then due timers. Paint messages are made on demand, so a window gets WM_PAINT
  // again until its update region is validated.
  if (auto m = ws.queue.take(f, remove)) return m;
  if (!f.window && filterAllows(f, WM_QUIT))
    if (auto m = ws.queue.takeQuit(remove)) return m;
  if (filterAllows(f, WM_PAINT))
    if (HWND h = windowNeedingPaint(ws.desktop(), f.window)) return stamped(h, WM_PAINT, 0, 0);
  // The timer message is stamped with the time it is taken, not the time it fell due.
  if (auto m = ws.timers.takeDue(f, ws.now(), remove)) {
    m->time = static_cast<DWORD>(ws.now());
    m->pt = ws.cursorPos;
    return m;
  }
  return std::nullopt;
}

bool anythingReady() {
  WindowSystem& ws = windowSystem();
  return ws.queue.hasPostedOrInput() || ws.queue.quitPosted() || paintPending(HWND{}) || ws.timers.anyDue(ws.now());
}

}  // namespace

// Returns the earliest due time among the timers and all event sources, or none when nothing is
// scheduled.
std::optional<Millis> nextDueTime() {
  WindowSystem& ws = windowSystem();
  std::optional<Millis> next = ws.timers.nextDue();
  for (EventSource* s : ws.eventSources())
    if (auto d = s->nextDue(); d && (!next || *d < *next)) next = d;
  return next;
}

bool externalWorkRunning() {
  for (EventSource* s : windowSystem().eventSources())
    if (s->holdsVirtualTime()) return true;
  return false;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd.value() == kBroadcast) {
    const std::vector<HWND> tops = windowSystem().desktop().children;
    for (HWND t : tops) sendTo(t, message, wParam, lParam);
    return 0;
  }
  return sendTo(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& ws = windowSystem();
  if (hwnd.value() == kBroadcast) {
    for (HWND t : ws.desktop().children) ws.queue.post(stamped(t, message, wParam, lParam));
    return TRUE;
  }
  // A null window is accepted, but DispatchMessage drops such a message unless it is a timer
  // callback. A non-null handle that names no window fails.
  if (hwnd && !windowOf(hwnd)) return FALSE;
  ws.queue.post(stamped(hwnd, message, wParam, lParam));
  return TRUE;
}

BOOL PostAppMessage(HTASK, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(HWND{}, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) { windowSystem().queue.postQuit(exitCode); }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  gatherExternalEvents();
  const MessageFilter f{hwnd, filterMin, filterMax};
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  auto m = takeMessage(f, remove);
  if (!m) return FALSE;
  // Only a removed message updates the key state, so peeking never counts a key twice.
  if (remove) applyToKeyState(*m);
  windowSystem().lastMessage = *m;
  if (msg) *msg = *m;
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  MSG m;
  while (!PeekMessage(&m, hwnd, filterMin, filterMax, PM_REMOVE)) WaitMessage();
  if (msg) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

void WaitMessage() {
  WindowSystem& ws = windowSystem();
  Clock& clock = ws.session().clock();
  // Each pass returns as soon as something is ready. Otherwise it waits in one of three ways:
  // polling a running process, advancing virtual time, or blocking on the host.
  for (;;) {
    gatherExternalEvents();
    if (anythingReady()) return;
    const std::optional<Millis> next = nextDueTime();
    const Millis now = clock.now();
    if (externalWorkRunning()) {
      // Time waits for a started process: sleep for real until it (or the next event) is due.
      Millis slice = kProcessPollSlice;
      // On a real clock a timer due in 5 ms shortens the slice to 5. A due time already past gives
      // 0.
      if (!clock.isVirtual() && next) slice = std::min(slice, *next > now ? *next - now : 0);
      for (EventSource* s : ws.eventSources())
        if (s->holdsVirtualTime()) s->waitReal(slice);
      if (!clock.isVirtual()) display().backend().waitForInput(0);
      continue;
    }
    if (clock.isVirtual()) {
      if (!display().backend().isHeadless()) display().backend().waitForInput(0);
      if (next) {
        // Virtual time jumps straight to the next due event, so headless timers fire without any
        // real waiting.
        clock.advanceTo(*next);
        continue;
      }
      // Nothing could ever arrive: a headless program waiting here would hang.
      if (ws.onIdleForever) {
        ws.onIdleForever();
      } else {
        std::fputs("quenzar: nothing left to wait for; quitting\n", stderr);
        ws.queue.postQuit(1);
      }
      // After the idle handler or the posted quit, WaitMessage returns even though nothing was
      // ready before.
      return;
    }
    // Before blocking, what was drawn is presented. The wait then lasts until the next due time,
    // or has no timeout when nothing is scheduled.
    display().backend().present();
    std::optional<Millis> timeout;
    if (next) timeout = *next > now ? *next - now : 0;
    display().backend().waitForInput(timeout);
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer message with a callback in lParam calls that callback instead of a window procedure.
  // The tick count is passed as the last argument.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return sendTo(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

DWORD GetMessagePos() {
  const POINT p = windowSystem().lastMessage.pt;
  // x goes in the low word and y in the high word, each cut to 16 bits.
  return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LONG GetMessageTime() { return static_cast<LONG>(windowSystem().lastMessage.time); }
BOOL InSendMessage() { return FALSE; }
DWORD GetTickCount() { return static_cast<DWORD>(windowSystem().now()); }
DWORD GetCurrentTime() { return GetTickCount(); }

// The flags are ignored. The result is only 1 when anything is ready and 0 otherwise.
DWORD GetQueueStatus(UINT) {
  gatherExternalEvents();
  return anythingReady() ? 1 : 0;
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc) {
  WindowSystem& ws = windowSystem();
  // A timer may belong to no window, but setting one for a handle that names no window fails with
  // 0.
  if (hwnd && !windowOf(hwnd)) return 0;
  return ws.timers.set(hwnd, id, elapse, proc, ws.now());
}

BOOL KillTimer(HWND hwnd, UINT id) { return windowSystem().timers.kill(hwnd, id) ? TRUE : FALSE; }

}  // namespace win16
