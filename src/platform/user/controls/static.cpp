// The STATIC window procedure: left, centred or right text (word-wrapped, '&' underlining the
// access key unless SS_NOPREFIX), an icon named by the control's text, black, grey and white
// rectangles and frames.
#include "static.h"

#include <string>

#include "user/dialog/dialog_internal.h"
#include "win16/gdi.h"

namespace win16 {

namespace {

// Window-word offsets: the font handle at 0, the icon handle at 2.
constexpr int kFontOffset = 0;
constexpr int kIconOffset = 2;

DWORD styleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
DWORD typeOf(HWND h) { return styleOf(h) & SS_TYPEMASK; }
HFONT fontOf(HWND h) { return HFONT(GetWindowWord(h, kFontOffset)); }
HICON iconOf(HWND h) { return HICON(GetWindowWord(h, kIconOffset)); }

// A system-colour brush is given as the colour index plus one.
HBRUSH sysBrush(int color) { return HBRUSH(static_cast<WORD>(color + 1)); }

// The system colour of a rectangle or frame style, or -1 for the other styles.
int shapeColor(DWORD type) {
  switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    // Grey shapes use the desktop colour.
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    case SS_WHITERECT:
    case SS_WHITEFRAME: return COLOR_WINDOW;
    default: return -1;
  }
}

bool isFrame(DWORD type) { return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME; }

// An icon static takes the size of its icon.
HICON setIcon(HWND h, HICON icon) {
  const HICON old = iconOf(h);
  SetWindowWord(h, kIconOffset, icon.value());
  if (icon && typeOf(h) == SS_ICON)
    SetWindowPos(h, HWND{}, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return old;
}

// An icon static shows the icon resource its text names.
void loadIcon(HWND h) {
  const std::string name = windowTextOf(h);
  // Empty text clears the icon. Otherwise the icon is loaded from the instance kept in the
  // window's GWW_HINSTANCE word.
  setIcon(h, name.empty() ? HICON{} : LoadIcon(HINSTANCE(GetWindowWord(h, GWW_HINSTANCE)), name.c_str()));
}

UINT textFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    // Simple and no-wrap text is drawn on a single line; every type not named here wraps
    // left-aligned.
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  const DWORD type = typeOf(h);
  // Rectangles and frames are drawn with a system brush alone, using neither the font nor the
  // control colour.
  if (const int color = shapeColor(type); color >= 0) {
    if (isFrame(type))
      FrameRect(dc, &r, sysBrush(color));
    else
      FillRect(dc, &r, sysBrush(color));
  } else {
    // Without a font set by WM_SETFONT, the stock system font is used.
    const HGDIOBJ oldFont = SelectObject(dc, fontOf(h) ? HGDIOBJ(fontOf(h)) : GetStockObject(SYSTEM_FONT));
    // The whole client area is filled first, which is why WM_ERASEBKGND does nothing.
    FillRect(dc, &r, controlBrush(h, dc, CTLCOLOR_STATIC));
    if (type == SS_ICON) {
      // The icon is drawn at the top left, at its own size.
      if (iconOf(h)) DrawIcon(dc, 0, 0, iconOf(h));
    } else {
      SetBkMode(dc, TRANSPARENT);
      // Disabled text is greyed; a transparent background keeps the fill showing between letters.
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      const std::string text = windowTextOf(h);
      DrawText(dc, text.c_str(), -1, &r, textFormat(styleOf(h)));
    }
    // The font that was selected before is put back before the DC is released.
    SelectObject(dc, oldFont);
  }
  EndPaint(h, &ps);
}

void redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

}  // namespace

LRESULT staticWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // An icon control loads its icon from the text it was created with.
      if (typeOf(h) == SS_ICON) loadIcon(h);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return TRUE;  // painted whole in WM_PAINT
    case WM_SETTEXT: {
      // The default handling stores the new text first, so loadIcon reads the new name.
      const LRESULT r = DefWindowProc(h, message, wParam, lParam);
      if (typeOf(h) == SS_ICON) loadIcon(h);
      redraw(h);
      return r;
    }
    case WM_SETFONT:
      SetWindowWord(h, kFontOffset, HFONT::fromParam(wParam).value());
      // lParam chooses whether the new font is shown at once.
      if (lParam) redraw(h);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(fontOf(h).param());
    case WM_ENABLE: redraw(h); return 0;
    case STM_SETICON: {
      const HICON old = setIcon(h, HICON::fromParam(wParam));
      redraw(h);
      // The previous icon is returned.
      return static_cast<LRESULT>(old.param());
    }
    case STM_GETICON: return static_cast<LRESULT>(iconOf(h).param());
    default: return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace win16
