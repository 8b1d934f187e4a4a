// Window words and longs (styles, id, instance, extra bytes) and the window text.
#include <algorithm>
#include <cstring>

#include "window_ops.h"

namespace win16 {

namespace {
// Bounds-checks against this window's own extra bytes; a negative index is always out of range.
bool extraRange(const Window& w, int index, int size) {
  return index >= 0 && index + size <= static_cast<int>(w.extra.size());
}

// Little-endian: bytes 34 12 read as 0x1234.
DWORD readExtra(const Window& w, int index, int size) {
  DWORD v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | w.extra[static_cast<std::size_t>(index + i)];
  return v;
}

// Stores the lowest byte first, the mirror of readExtra.
void writeExtra(Window& w, int index, int size, DWORD v) {
  for (int i = 0; i < size; ++i) w.extra[static_cast<std::size_t>(index + i)] = static_cast<BYTE>(v >> (8 * i));
}
}  // namespace

// Among negative indexes, only GWL_STYLE and GWL_EXSTYLE are served; the others return 0.
LONG GetWindowLong(HWND hwnd, int index) {
  const Window* w = windowOf(hwnd);
  if (!w) return 0;
  if (index >= 0) return extraRange(*w, index, 4) ? static_cast<LONG>(readExtra(*w, index, 4)) : 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    default: return 0;
  }
}

// Styles are stored as given, with no repaint, no frame recalculation and no messages; the old
// value is read before the write.
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  Window* w = windowOf(hwnd);
  if (!w) return 0;
  const LONG old = GetWindowLong(hwnd, index);
  if (index >= 0) {
    if (!extraRange(*w, index, 4)) return 0;
    writeExtra(*w, index, 4, static_cast<DWORD>(value));
    return old;
  }
  switch (index) {
    case GWL_STYLE: w->style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    default: return 0;
  }
  return old;
}

// GWW_ID shares one word between a child's control id and a top-level window's menu handle.
// GWW_HWNDPARENT goes through GetParent, so a top-level window reports its owner.
WORD GetWindowWord(HWND hwnd, int index) {
  const Window* w = windowOf(hwnd);
  if (!w) return 0;
  if (index >= 0) return extraRange(*w, index, 2) ? static_cast<WORD>(readExtra(*w, index, 2)) : 0;
  switch (index) {
    case GWW_HINSTANCE: return w->instance.value();
    case GWW_ID: return w->isChild() ? w->id : w->menu.value();
    case GWW_HWNDPARENT: return GetParent(hwnd).value();
    default: return 0;
  }
}

// GWW_HWNDPARENT can be read but not set: it falls to the default and returns 0 with nothing
// changed.
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = windowOf(hwnd);
  if (!w) return 0;
  const WORD old = GetWindowWord(hwnd, index);
  if (index >= 0) {
    if (!extraRange(*w, index, 2)) return 0;
    writeExtra(*w, index, 2, value);
    return old;
  }
  switch (index) {
    case GWW_HINSTANCE: w->instance = HINSTANCE(value); break;
    case GWW_ID:
      if (w->isChild())
        w->id = value;
      else
        w->menu = HMENU(value);
      break;
    default: return 0;
  }
  return old;
}

WNDPROC GetWindowProc(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w ? w->proc : nullptr;
}

// A null procedure is refused, and null is returned with the window unchanged.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
  Window* w = windowOf(hwnd);
  if (!w || !proc) return nullptr;
  const WNDPROC old = w->proc;
  w->proc = proc;
  return old;
}

// Sent as a message so a subclassed procedure sees the change; a null text is sent as an empty
// string.
void SetWindowText(HWND hwnd, LPCSTR text) { sendTo(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")); }

// The buffer is emptied first, so a procedure that ignores WM_GETTEXT still leaves a valid empty
// string.
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = '\0';
  return static_cast<int>(sendTo(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(sendTo(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// The default handling of the text messages, used by DefWindowProc.
LRESULT defaultTextMessage(Window& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: w.text = lParam ? reinterpret_cast<const char*>(lParam) : ""; return TRUE;
    // Copies at most wParam - 1 characters and returns the count without the terminator. For
    // example, "Hello" with wParam 4 gives "Hel" and returns 3.
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(lParam);
      const auto max = static_cast<std::size_t>(wParam);
      if (!out || max == 0) return 0;
      const std::size_t n = std::min(w.text.size(), max - 1);
      std::memcpy(out, w.text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    // The length excludes the terminating zero, so callers add one when sizing a WM_GETTEXT
    // buffer.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w.text.size());
    default: return 0;
  }
}

}  // namespace win16
