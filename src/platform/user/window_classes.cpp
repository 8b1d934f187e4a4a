// RegisterClass and the class queries.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "window_ops.h"

namespace win16 {

namespace {
// New atoms start at 0xC000 and go one past the highest atom any registered class holds, so a
// freed atom is handed out again only if it was the highest. For example, classes holding 0x8001
// and 0xC003 give max(0xC000, 0x8002, 0xC004) = 0xC004.
ATOM nextAtom(const std::vector<std::unique_ptr<WindowClass>>& classes) {
  ATOM a = 0xC000;
  for (const auto& c : classes) a = std::max<ATOM>(a, static_cast<ATOM>(c->atom + 1));
  return a;
}

// Yields null both for an unknown handle and for a null one, so every class query below returns 0
// or FALSE for them.
WindowClass* classOf(HWND hwnd) {
  const Window* w = windowOf(hwnd);
  return w ? w->windowClass : nullptr;
}
}  // namespace

// A class name may be registered once per instance, compared without regard to case. The same name
// under another instance is accepted, and findClass later chooses between the two.
ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  // Both extra-byte counts must lie in 0..0x4000; anything else fails before any state changes.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 0x4000 || wc->cbWndExtra > 0x4000) return 0;
  WindowSystem& ws = windowSystem();
  for (const auto& c : ws.classes())
    if (strcasecmp(c->name.c_str(), wc->lpszClassName) == 0 && c->instance == wc->hInstance) return 0;
  auto cls = std::make_unique<WindowClass>();
  cls->atom = nextAtom(ws.classes());
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->classExtraBytes = wc->cbClsExtra;
  cls->windowExtraBytes = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  cls->hasMenuName = wc->lpszMenuName != nullptr;
  if (wc->lpszMenuName) {
    // A menu named by number is kept in the "#123" form that resource lookups understand.
    const auto number = reinterpret_cast<std::uintptr_t>(wc->lpszMenuName);
    // The test is on the pointer's value, not on the text, so a MAKEINTRESOURCE-style number such
    // as 123 is never dereferenced.
    cls->menuName = number < 0x10000 ? "#" + std::to_string(number) : std::string(wc->lpszMenuName);
  }
  // The class's extra bytes start zeroed, sized to cbClsExtra, and GetClassWord and GetClassLong
  // index into this buffer.
  cls->extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
  // Read out before the move, because cls is empty once ownership passes to the class list.
  const ATOM atom = cls->atom;
  ws.classes().push_back(std::move(cls));
  return atom;
}

// Fails while any window of the class exists. The desktop's class is set up with windowCount 1, so
// it never reaches zero here.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& classes = windowSystem().classes();
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& c) {
    return className && strcasecmp(c->name.c_str(), className) == 0 && c->instance == instance;
  });
  if (it == classes.end() || (*it)->windowCount > 0) return FALSE;
  classes.erase(it);
  return TRUE;
}

// findClass may fall back to a class registered by another instance, so the result can describe a
// class whose hInstance differs from the one asked for. The returned name pointers point into the
// class record and last only while it stays registered.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out) {
  const WindowClass* c = windowSystem().findClass(className, instance);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = c->classExtraBytes;
  out->cbWndExtra = c->windowExtraBytes;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->hasMenuName ? c->menuName.c_str() : nullptr;
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

// Copies at most maxCount - 1 characters and always terminates. For example, "Button" with
// maxCount 4 gives "But" and returns 3.
int GetClassName(HWND hwnd, LPSTR buffer, int maxCount) {
  const WindowClass* c = classOf(hwnd);
  if (!c || !buffer || maxCount <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(c->name.size()), maxCount - 1);
  std::memcpy(buffer, c->name.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

// A non-negative index reads a little-endian WORD from the class's extra bytes. With 4 extra
// bytes, index 2 reads bytes 2 and 3, and index 3 returns 0.
WORD GetClassWord(HWND hwnd, int index) {
  const WindowClass* c = classOf(hwnd);
  if (!c) return 0;
  if (index >= 0) {
    if (index + 2 > c->classExtraBytes) return 0;
    return static_cast<WORD>(c->extra[static_cast<std::size_t>(index)] |
                             (c->extra[static_cast<std::size_t>(index) + 1] << 8));
  }
  switch (index) {
    case GCW_HBRBACKGROUND: return c->background.value();
    case GCW_HCURSOR: return c->cursor.value();
    case GCW_HICON: return c->icon.value();
    case GCW_HMODULE: return c->instance.value();
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->windowExtraBytes);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->classExtraBytes);
    case GCW_STYLE: return static_cast<WORD>(c->style);
    default: return 0;
  }
}

// The old value is fetched first through GetClassWord. GCW_HMODULE and the two byte counts can be
// read but not set: they fall to the default and return 0 with nothing changed.
WORD SetClassWord(HWND hwnd, int index, WORD value) {
  WindowClass* c = classOf(hwnd);
  if (!c) return 0;
  const WORD old = GetClassWord(hwnd, index);
  if (index >= 0) {
    if (index + 2 > c->classExtraBytes) return 0;
    c->extra[static_cast<std::size_t>(index)] = LOBYTE(value);
    c->extra[static_cast<std::size_t>(index) + 1] = HIBYTE(value);
    return old;
  }
  switch (index) {
    case GCW_HBRBACKGROUND: c->background = HBRUSH(value); break;
    case GCW_HCURSOR: c->cursor = HCURSOR(value); break;
    case GCW_HICON: c->icon = HICON(value); break;
    case GCW_STYLE: c->style = value; break;
    default: return 0;
  }
  return old;
}

// Serves only extra bytes; negative indexes return 0. Bytes are gathered from the highest down, so
// bytes 01 02 03 04 read as 0x04030201.
LONG GetClassLong(HWND hwnd, int index) {
  const WindowClass* c = classOf(hwnd);
  if (!c || index < 0 || index + 4 > c->classExtraBytes) return 0;
  DWORD v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | c->extra[static_cast<std::size_t>(index + i)];
  return static_cast<LONG>(v);
}

}  // namespace win16
