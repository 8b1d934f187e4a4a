// Basic types of the Windows-style platform: integer widths, handles, parameters,
// points and rectangles, and the word/long packing helpers.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace win16 {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using ATOM = WORD;
using COLORREF = DWORD;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Message parameters are pointer-sized so a pointer can travel in lParam; code that relies on
// 16- or 32-bit wrap-around truncates explicitly with the helpers below.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(std::uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
// Packs two 16-bit values the way the original packed coordinates: the result is a sign-extended
// 32-bit value, so a negative high word yields a negative LPARAM.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<std::int32_t>(MAKELONG(low, high)));
}
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr LRESULT MAKELRESULT(WORD low, WORD high) { return MAKELPARAM(low, high); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(l))); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

// A 16-bit handle of one object kind. Kinds are distinct types so a window cannot be passed where
// a menu is expected; 0 means none.
template <class Tag>
class Handle {
 public:
  constexpr Handle() noexcept = default;
  constexpr Handle(std::nullptr_t) noexcept {}
  constexpr explicit Handle(WORD v) noexcept : value_(v) {}
  constexpr WORD value() const noexcept { return value_; }
  constexpr explicit operator bool() const noexcept { return value_ != 0; }
  friend constexpr bool operator==(Handle, Handle) noexcept = default;
  friend constexpr auto operator<=>(Handle, Handle) noexcept = default;
  // A handle travelling in a message parameter or a 32-bit result.
  constexpr WPARAM param() const noexcept { return value_; }
  static constexpr Handle fromParam(std::uintptr_t p) noexcept { return Handle(LOWORD(p)); }

 private:
  WORD value_ = 0;
};

// GDI objects share one handle space, so each kind converts to the generic HGDIOBJ and back.
struct GdiObjTag;
using HGDIOBJ = Handle<GdiObjTag>;

template <class Tag>
class GdiHandle : public Handle<Tag> {
 public:
  using Handle<Tag>::Handle;
  constexpr GdiHandle(Handle<Tag> h) noexcept : Handle<Tag>(h) {}
  constexpr explicit GdiHandle(HGDIOBJ h) noexcept : Handle<Tag>(h.value()) {}
  constexpr operator HGDIOBJ() const noexcept { return HGDIOBJ(this->value()); }
  static constexpr GdiHandle fromParam(std::uintptr_t p) noexcept { return GdiHandle(LOWORD(p)); }
};

using HWND = Handle<struct HwndTag>;
using HMENU = Handle<struct HmenuTag>;
using HACCEL = Handle<struct HaccelTag>;
using HINSTANCE = Handle<struct HinstanceTag>;
using HMODULE = Handle<struct HmoduleTag>;
using HTASK = Handle<struct HtaskTag>;
using HGLOBAL = Handle<struct HglobalTag>;
using HLOCAL = Handle<struct HlocalTag>;
using HRSRC = Handle<struct HrsrcTag>;
using HICON = Handle<struct HiconTag>;
using HCURSOR = Handle<struct HcursorTag>;
using HDC = Handle<struct HdcTag>;
using HBITMAP = GdiHandle<struct HbitmapTag>;
using HBRUSH = GdiHandle<struct HbrushTag>;
using HPEN = GdiHandle<struct HpenTag>;
using HFONT = GdiHandle<struct HfontTag>;
using HPALETTE = GdiHandle<struct HpaletteTag>;
using HRGN = GdiHandle<struct HrgnTag>;

using HFILE = int;
inline constexpr HFILE HFILE_ERROR = -1;

struct POINT {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

using LPRECT = RECT*;
using LPPOINT = POINT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
// A procedure instance: any exported procedure, cast back to its own type by the caller.
using FARPROC = void (*)();

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

}  // namespace win16

template <class Tag>
struct std::hash<win16::Handle<Tag>> {
  std::size_t operator()(win16::Handle<Tag> h) const noexcept { return h.value(); }
};
template <class Tag>
struct std::hash<win16::GdiHandle<Tag>> {
  std::size_t operator()(win16::GdiHandle<Tag> h) const noexcept { return h.value(); }
};
