#include "window_system.h"

#include <strings.h>

#include <algorithm>

#include "color_notifications.h"
#include "controls/control_classes.h"
#include "dialog/dialog_internal.h"
#include "display/display.h"
#include "gdi/gdi_state.h"
#include "kernel/tasks.h"
#include "menu_hooks.h"
#include "window_ops.h"

namespace win16 {

namespace {
LRESULT desktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}
}  // namespace

WindowSystem::WindowSystem(Session& session) : session_(session), processes_(session) {
  // Made first so they outlive the windows, whose DCs and tasks they own.
  session.part<Display>();
  session.part<GdiState>();
  session.part<Tasks>();
  addEventSource(&processes_);
  // The desktop is a window like any other: the parent of every top-level window, covering
  // the screen and painting what no window covers.
  auto cls = std::make_unique<WindowClass>();
  cls->atom = 0x8001;
  cls->name = "#32769";
  cls->proc = desktopProc;
  cls->background = HBRUSH(static_cast<WORD>(1 + 1));  // COLOR_BACKGROUND + 1
  cls->windowCount = 1;
  auto desk = std::make_unique<Window>();
  desk->windowClass = cls.get();
  desk->proc = desktopProc;
  desk->style = WS_VISIBLE | WS_CLIPCHILDREN;
  const SessionOptions& o = session.options();
  desk->windowRect = RECT{0, 0, o.screenWidth, o.screenHeight};
  desk->clientRect = desk->windowRect;
  desk->sizeMoveDue = false;
  classes_.push_back(std::move(cls));
  Window* raw = desk.get();
  desktop_ = windows_.insert(std::move(desk));
  raw->handle = desktop_;
  raw->update = Region(raw->clientRect);
  raw->eraseOnPaint = true;
  installColorNotifications();
  registerMenuAndMdiClasses(*this);
  registerDialogClasses(*this);
  registerControlClasses(*this);
}

WindowSystem::~WindowSystem() = default;

WindowClass* WindowSystem::findClass(const char* name, HINSTANCE instance) {
  if (!name) return nullptr;
  WindowClass* shared = nullptr;
  for (auto& c : classes_) {
    if (strcasecmp(c->name.c_str(), name) != 0) continue;
    if (c->instance == instance) return c.get();
    if (!shared || (c->style & CS_GLOBALCLASS)) shared = c.get();
  }
  // A class registered by the program's first copy serves later copies too.
  return shared;
}

void WindowSystem::addEventSource(EventSource* source) {
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void WindowSystem::removeEventSource(EventSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

}  // namespace win16
