// USER's state for one session: classes, windows, the queue and timers, activation, focus,
// capture, input and the caret. The Windows-style calls are thin wrappers over it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "display/input_event.h"
#include "event_source.h"
#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "message_queue.h"
#include "process_events.h"
#include "timers.h"
#include "window.h"

namespace win16 {

struct CaretState {
  HWND window;
  int width = 0;
  int height = 0;
  POINT pos;
  int hideCount = 1;  // shown while 0
  UINT blinkTime = 530;
};

struct ClickMemory {
  HWND window;
  UINT message = 0;
  Millis time = 0;
  POINT pos;
  bool valid = false;
};

class WindowSystem final : public SessionPart {
 public:
  explicit WindowSystem(Session& session);
  ~WindowSystem() override;

  Session& session() { return session_; }
  Millis now() const { return session_.clock().now(); }

  // ---- windows ----
  Window* find(HWND h) const { return windows_.find(h); }
  Window& desktop() { return *windows_.find(desktop_); }
  HWND desktopHandle() const { return desktop_; }
  HWND insert(std::unique_ptr<Window> w) { return windows_.insert(std::move(w)); }
  std::unique_ptr<Window> release(HWND h) { return windows_.release(h); }
  template <class F>
  void forEachWindow(F&& f) const {
    windows_.forEach(std::forward<F>(f));
  }

  // ---- classes ----
  std::vector<std::unique_ptr<WindowClass>>& classes() { return classes_; }
  WindowClass* findClass(const char* name, HINSTANCE instance);

  // ---- queue, timers, loop ----
  MessageQueue queue;
  TimerList timers;
  void addEventSource(EventSource* source);
  void removeEventSource(EventSource* source);
  const std::vector<EventSource*>& eventSources() const { return sources_; }
  // Called when a headless session waits with nothing that could ever wake it.
  std::function<void()> onIdleForever;
  MSG lastMessage;  // for GetMessagePos and GetMessageTime
  int sendDepth = 0;

  // The first top-level window made: the host's close button closes it.
  HWND mainWindow;
  POINT nextDefaultPosition;

  // Whether a headless session shows message boxes as windows too instead of answering at once.
  bool messageBoxesOnScreen = false;

  // ---- activation, focus, capture ----
  HWND active;
  HWND focus;
  HWND capture;

  // ---- input ----
  // Key state as of the message being handled (GetKeyState) and as the host reports it now
  // (GetAsyncKeyState). Bit 7: down; bit 0: toggled.
  std::array<BYTE, 256> keyState{};
  std::array<BYTE, 256> asyncKeyState{};
  POINT cursorPos;
  HCURSOR cursor;
  ClickMemory lastClick;
  UINT doubleClickTime = 500;
  std::deque<InputEvent> hostInput;
  CaretState caret;

 private:
  Session& session_;
  HandleTable<Window, HWND> windows_;
  HWND desktop_;
  std::vector<std::unique_ptr<WindowClass>> classes_;
  std::vector<EventSource*> sources_;
  ProcessEvents processes_;
};

inline WindowSystem& windowSystem() { return Session::current().part<WindowSystem>(); }

}  // namespace win16
