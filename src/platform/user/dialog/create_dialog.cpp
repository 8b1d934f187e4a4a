// CreateDialog and its relatives: the dialog window and its controls made from a template,
// the font given to every control, WM_INITDIALOG and the first focus.
#include <algorithm>
#include <cstring>

#include "dialog_font.h"
#include "dialog_internal.h"
#include "dialog_manager.h"
#include "kernel/resources.h"
#include "user/window_ops.h"

namespace win16 {

namespace {

constexpr std::size_t kMaxItems = 255;  // the template's item count is a byte
constexpr char kDialogClass[] = "#32770";

bool validTemplate(const DialogTemplate* t) {
  return t && t->signature == DialogTemplate::kSignature && t->count <= kMaxItems && (t->items || t->count == 0);
}

// The window rectangle on the screen: the template places the window relative to the owner's
// client area (to the screen with DS_ABSALIGN) and sizes its client area; it is kept on screen.
RECT dialogWindowRect(const DialogTemplate& t, DWORD exStyle, HWND owner, SIZE base) {
  const RECT px = dialogUnitsToPixels(t.x, t.y, t.cx, t.cy, base);
  RECT r{0, 0, px.right - px.left, px.bottom - px.top};
  AdjustWindowRectEx(&r, t.style, FALSE, exStyle);
  POINT origin{px.left, px.top};
  if (t.style & WS_CHILD) {
    OffsetRect(&r, origin.x - r.left, origin.y - r.top);
    return r;
  }
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  OffsetRect(&r, origin.x - r.left, origin.y - r.top);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int dx = std::max(0, r.right - sw), dy = std::max(0, r.bottom - sh);
  OffsetRect(&r, -std::min(dx, r.left), -std::min(dy, r.top));
  if (r.left < 0) OffsetRect(&r, -r.left, 0);
  if (r.top < 0) OffsetRect(&r, 0, -r.top);
  return r;
}

bool createControls(HWND dialog, const DialogTemplate& t, HINSTANCE instance, HFONT font, SIZE base) {
  for (std::size_t i = 0; i < t.count; ++i) {
    const DialogItemTemplate& item = t.items[i];
    const RECT r = dialogUnitsToPixels(item.x, item.y, item.cx, item.cy, base);
    const HWND control = CreateWindowEx(WS_EX_NOPARENTNOTIFY, item.className, item.text ? item.text : "",
                                        (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left,
                                        r.bottom - r.top, dialog, HMENU(item.id), instance, nullptr);
    // A control that cannot be made (an unknown class) fails the whole dialog.
    if (!control || !IsWindow(dialog)) return false;
    if (font) SendMessage(control, WM_SETFONT, font.param(), FALSE);
    if ((SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) && !dialogRecordOf(dialog)->hasDefaultId) {
      dialogRecordOf(dialog)->defaultId = item.id;
      dialogRecordOf(dialog)->hasDefaultId = true;
    }
  }
  return true;
}

HWND firstTabItem(HWND dialog) {
  for (HWND c : dialogControls(dialog))
    if ((GetWindowLong(c, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) return c;
  return HWND{};
}

}  // namespace

HWND createDialogFromTemplate(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM initParam) {
  if (!validTemplate(t)) return HWND{};
  if ((t->style & WS_CHILD) && !IsWindow(owner)) return HWND{};
  const HFONT font = makeDialogFont(*t);
  const SIZE base = dialogBaseUnits(*t, font);
  const DWORD exStyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  const RECT r = dialogWindowRect(*t, exStyle, owner, base);

  DialogRecord seed;
  seed.proc = proc;
  seed.font = font;
  seed.baseUnits = base;
  seed.ownsFont = static_cast<bool>(font);
  const HWND dialog =
      CreateWindowEx(exStyle, kDialogClass, t->caption ? t->caption : "", t->style & ~WS_VISIBLE, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, owner, HMENU{}, instance, &seed);
  if (!dialog) {
    if (font) DeleteObject(font);
    return HWND{};
  }
  if (font) SendMessage(dialog, WM_SETFONT, font.param(), FALSE);
  if (!IsWindow(dialog) || !createControls(dialog, *t, instance, font, base)) {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return HWND{};
  }

  const HWND first = firstTabItem(dialog);
  const BOOL focusFirst = static_cast<BOOL>(SendMessage(dialog, WM_INITDIALOG, first.param(), initParam));
  DialogRecord* rec = dialogRecordOf(dialog);
  if (!rec) return HWND{};
  // The answer decides the first focus: TRUE gives it to the first tab stop, FALSE keeps the
  // one the dialog procedure chose. It is set when the dialog becomes active.
  if (focusFirst)
    rec->lastFocus = first;
  else if (const HWND f = GetFocus(); f && IsChild(dialog, f))
    rec->lastFocus = f;
  if (rec->ended) return dialog;
  if (t->style & WS_VISIBLE) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (IsWindow(dialog)) UpdateWindow(dialog);
  }
  return IsWindow(dialog) ? dialog : HWND{};
}

std::optional<DialogTemplate> findDialogTemplate(HINSTANCE instance, LPCSTR name) {
  if (!name) return std::nullopt;
  const std::span<const std::byte> bytes = ResourceBytes(instance, FindResource(instance, name, RT_DIALOG));
  if (bytes.size() != sizeof(DialogTemplate)) return std::nullopt;
  DialogTemplate t;
  std::memcpy(&t, bytes.data(), sizeof t);
  if (!validTemplate(&t)) return std::nullopt;
  return t;
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
  return CreateDialogParam(instance, templateName, owner, dialogProc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam) {
  const auto t = findDialogTemplate(instance, templateName);
  return t ? createDialogFromTemplate(instance, &*t, owner, dialogProc, initParam) : HWND{};
}

HWND CreateDialogIndirect(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC dialogProc) {
  return CreateDialogIndirectParam(instance, t, owner, dialogProc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
  return createDialogFromTemplate(instance, t, owner, dialogProc, initParam);
}

}  // namespace win16
