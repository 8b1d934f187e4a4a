/*
 * Builds a session's GDI state. The system-colour brushes come first, then the stock brushes,
 * pens, fonts and default palette, recorded by stock index, and last the 1x1 monochrome default
 * bitmap; every one is marked stock. It also looks up stock handles by index and scans every DC to
 * tell whether an object is selected.
 */
#include "gdi_state.h"

#include <cstdio>

#include "bitmap.h"
#include "brush.h"
#include "display/display.h"
#include "pen.h"

namespace win16 {

namespace {
std::unique_ptr<Brush> solidBrush(COLORREF c) {
  auto b = std::make_unique<Brush>(BrushStyle::Solid);
  b->color = c;
  return b;
}
}  // namespace

GdiState::GdiState(Session& session) {
  session.part<Display>();  // made first so it outlives GDI
  // Handles 1..21 are the system-colour brushes, so a class background of COLOR_x + 1 is a
  // brush wherever a brush is taken.
  for (int i = 0; i < kSysColorCount; ++i) {
    auto b = std::make_unique<Brush>(BrushStyle::SysColor);
    b->sysColorIndex = i;
    b->makeStock();
    objects.insert(std::move(b));
  }
  auto addStock = [this](int index, std::unique_ptr<GdiObject> o) {
    o->makeStock();
    // Records the handle the table returned, so stock() can hand it out by index.
    stock_[static_cast<std::size_t>(index)] = objects.insert(std::move(o));
  };
  addStock(WHITE_BRUSH, solidBrush(RGB(255, 255, 255)));
  addStock(LTGRAY_BRUSH, solidBrush(RGB(192, 192, 192)));
  addStock(GRAY_BRUSH, solidBrush(RGB(128, 128, 128)));
  addStock(DKGRAY_BRUSH, solidBrush(RGB(64, 64, 64)));
  addStock(BLACK_BRUSH, solidBrush(RGB(0, 0, 0)));
  addStock(NULL_BRUSH, std::make_unique<Brush>(BrushStyle::Null));
  addStock(WHITE_PEN, std::make_unique<Pen>(PS_SOLID, 1, RGB(255, 255, 255)));
  addStock(BLACK_PEN, std::make_unique<Pen>(PS_SOLID, 1, RGB(0, 0, 0)));
  addStock(NULL_PEN, std::make_unique<Pen>(PS_NULL, 1, RGB(0, 0, 0)));
  addStock(OEM_FIXED_FONT, makeFont(fonts, fixedLogFont()));
  addStock(ANSI_FIXED_FONT, makeFont(fonts, fixedLogFont()));
  LOGFONT helv = iconTitleLogFont();
  // Same size and weight as the icon-title font, but named Helv. familyFor does not list that
  // name, so it maps to Sans.
  std::snprintf(helv.lfFaceName, LF_FACESIZE, "%s", "Helv");
  addStock(ANSI_VAR_FONT, makeFont(fonts, helv));
  addStock(SYSTEM_FONT, makeFont(fonts, systemLogFont()));
  addStock(DEVICE_DEFAULT_FONT, makeFont(fonts, systemLogFont()));
  addStock(SYSTEM_FIXED_FONT, makeFont(fonts, fixedLogFont()));

  std::vector<PALETTEENTRY> statics(staticColors().begin(), staticColors().end());
  auto defaultPalette = std::make_unique<Palette>(std::move(statics));
  // Each static colour is paired with its hardware slot, and the palette is marked as already
  // realized.
  for (int i = 0; i < kStaticColorCount; ++i) defaultPalette->slots.push_back(static_cast<BYTE>(staticSlot(i)));
  defaultPalette->realized = true;
  addStock(DEFAULT_PALETTE, std::move(defaultPalette));

  auto one = std::make_unique<Bitmap>(PixelFormat::Mono, 1, 1);
  one->makeStock();
  defaultBitmap_ = HBITMAP(objects.insert(std::move(one)));
}

GdiState::~GdiState() = default;

HGDIOBJ GdiState::stock(int index) const {
  // An index outside the stock range gives a value-initialized handle.
  return index >= 0 && index < kStockObjectCount ? stock_[static_cast<std::size_t>(index)] : HGDIOBJ{};
}

bool GdiState::isSelected(HGDIOBJ h) const {
  bool found = false;
  // Visits every DC without stopping early and compares the handle with each of the five
  // selected-object slots.
  dcs.forEach([&](HDC, const DeviceContext& dc) {
    const DcState& s = dc.state;
    if (HGDIOBJ(s.bitmap) == h || HGDIOBJ(s.brush) == h || HGDIOBJ(s.pen) == h || HGDIOBJ(s.font) == h ||
        HGDIOBJ(s.palette) == h)
      found = true;
  });
  return found;
}

}  // namespace win16
