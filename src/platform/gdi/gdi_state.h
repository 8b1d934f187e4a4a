// GDI's state for a session: the object and DC handle tables, the stock objects, the system
// colours and palette, the font engine and the hooks the window system sets.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "dc.h"
#include "font.h"
#include "gdi_object.h"
#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "palette.h"
#include "system_colors.h"

namespace win16 {

// What the window system wants to hear about.
struct GdiHooks {
  // After SetSysColors: broadcast WM_SYSCOLORCHANGE.
  std::function<void()> sysColorsChanged;
  // After a realisation changed the hardware palette (with the DC realised in): send
  // WM_PALETTECHANGED and repaint.
  std::function<void(HDC)> systemPaletteChanged;
};

inline constexpr int kStockObjectCount = SYSTEM_FIXED_FONT + 1;

class GdiState final : public SessionPart {
 public:
  explicit GdiState(Session& session);
  ~GdiState() override;

  FontEngine fonts;  // before the objects: fonts hold its faces
  HandleTable<GdiObject, HGDIOBJ> objects;
  HandleTable<DeviceContext, HDC> dcs;
  SystemColors sysColors;
  SystemPalette systemPalette;
  GdiHooks hooks;

  HGDIOBJ stock(int index) const;
  // The 1x1 monochrome bitmap every memory DC starts with.
  HBITMAP defaultBitmap() const { return defaultBitmap_; }

  template <class T>
  T* find(HGDIOBJ h, GdiKind kind) const {
    GdiObject* o = objects.find(h);
    return o && o->kind() == kind ? static_cast<T*>(o) : nullptr;
  }
  DeviceContext* dc(HDC h) const { return dcs.find(h); }
  // Whether any DC has the object selected now.
  bool isSelected(HGDIOBJ h) const;

  HGDIOBJ add(std::unique_ptr<GdiObject> object) { return objects.insert(std::move(object)); }

 private:
  std::array<HGDIOBJ, kStockObjectCount> stock_{};
  HBITMAP defaultBitmap_;
};

inline GdiState& gdi() { return Session::current().part<GdiState>(); }

}  // namespace win16
