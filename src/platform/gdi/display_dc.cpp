/*
 * Lets the window system create, move, reclip, reset and release window-kind device contexts in
 * the session's DC table. It can also read a DC's program-set clip, install the colour-change
 * hooks kept in the GDI state, and reach a region object's region by handle. Every call that
 * changes or releases a DC first resolves the handle through windowDc, so a handle of another kind
 * of DC is refused with false and left unchanged.
 */
#include "display_dc.h"

#include "bitmap.h"
#include "gdi_state.h"
#include "region_object.h"

namespace win16 {

namespace {
// Null both for an unknown handle and for a DC of another kind, so the callers treat both cases
// the same way.
DeviceContext* windowDc(HDC hdc) {
  DeviceContext* dc = gdi().dc(hdc);
  return dc && dc->kind() == DcKind::Window ? dc : nullptr;
}
}  // namespace

HDC createDisplayDC(POINT origin, const Region& visible) {
  auto dc = std::make_unique<DeviceContext>(DcKind::Window);
  dc->origin = origin;
  dc->visible = visible;
  return gdi().dcs.insert(std::move(dc));
}

bool setDisplayDCOrigin(HDC hdc, POINT origin) {
  DeviceContext* dc = windowDc(hdc);
  if (!dc) return false;
  dc->origin = origin;
  return true;
}

bool setDisplayDCVisibleRegion(HDC hdc, const Region& visible) {
  DeviceContext* dc = windowDc(hdc);
  if (!dc) return false;
  dc->visible = visible;
  return true;
}

bool resetDisplayDC(HDC hdc) {
  DeviceContext* dc = windowDc(hdc);
  if (!dc) return false;
  // Built only to copy a default state from. Only state and the saved stack are reset, so the DC
  // keeps its origin and visible region.
  const DeviceContext fresh(DcKind::Window);
  dc->state = fresh.state;
  dc->saved.clear();
  return true;
}

bool releaseDisplayDC(HDC hdc) {
  if (!windowDc(hdc)) return false;
  return gdi().dcs.erase(hdc);
}

const Region* displayDCClip(HDC hdc) {
  const DeviceContext* dc = gdi().dc(hdc);
  return dc && dc->state.clip ? &*dc->state.clip : nullptr;
}

void setSysColorsChangedHook(std::function<void()> hook) { gdi().hooks.sysColorsChanged = std::move(hook); }

void setSystemPaletteChangedHook(std::function<void(HDC)> hook) { gdi().hooks.systemPaletteChanged = std::move(hook); }

Region* regionOf(HRGN region) {
  RegionObject* r = gdi().find<RegionObject>(region, GdiKind::Region);
  return r ? &r->region : nullptr;
}

}  // namespace win16
