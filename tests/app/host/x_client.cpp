/*
 * Wraps one Xlib display connection, which is opened by the constructor and closed by the
 * destructor. findWindow scans the root window's direct children by title. grab reads a viewable
 * window's pixels and samples them back down by a whole factor, storing that factor for scale().
 * requestClose sends the close request a window manager would. The methods use the display without
 * checking it, so open() must be true before calling them.
 */
#include "x_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace quenzar::testing {

namespace {
Display* dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

XClient::XClient(const std::string& display, int logicalWidth)
    : display_(XOpenDisplay(display.c_str())), logicalWidth_(logicalWidth) {}

XClient::~XClient() {
  if (display_) XCloseDisplay(dpy(display_));
}

XClient::WindowId XClient::findWindow(const std::string& title) {
  Display* d = dpy(display_);
  Window rootReturn, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count)) return 0;
  // Only direct children of the root are searched, and the first exact title match stops the loop.
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

std::optional<Shot> XClient::grab(WindowId window) {
  Display* d = dpy(display_);
  XWindowAttributes a;
  // An unmapped window has no contents to read, so it yields no shot.
  if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return std::nullopt;
  XImage* image = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  // For example, a window 640 wide with a logical width of 320 gives 2, and a window narrower than
  // the logical width gives 0, which is raised to 1.
  scale_ = std::max(1, a.width / logicalWidth_);
  Shot s;
  s.width = a.width / scale_;
  s.height = a.height / scale_;
  s.rgb.resize(static_cast<std::size_t>(s.width) * s.height);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      s.rgb[static_cast<std::size_t>(y) * s.width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x * scale_, y * scale_) & 0xFFFFFF);
  XDestroyImage(image);
  return s;
}

void XClient::requestClose(WindowId window) {
  Display* d = dpy(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  // The client message is WM_PROTOCOLS carrying WM_DELETE_WINDOW, which is what a window manager
  // sends; flushing afterwards sends it at once.
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
}

}  // namespace quenzar::testing
