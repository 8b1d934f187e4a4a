// A region as a GDI object (HRGN).
#pragma once

#include "gdi_object.h"
#include "region.h"

namespace win16 {

class RegionObject final : public GdiObject {
 public:
  explicit RegionObject(Region r = {}) : GdiObject(GdiKind::Region), region(std::move(r)) {}
  Region region;
};

// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int regionType(const Region& r);

}  // namespace win16
