#include "gdi/direct_blit.h"

#include <algorithm>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/gdi_state.h"
#include "gdi/region.h"

namespace win16 {

bool BlitBgrxRows(HDC hdc, int x, int y, int width, int height, const BYTE* rows, std::size_t stride) {
  const DeviceContext* dc = gdi().dc(hdc);
  if (!dc || !rows || width <= 0 || height <= 0) return false;
  const Surface ds = dc->surface();
  if (!ds.valid() || ds.format != PixelFormat::Rgb32) return false;
  const POINT origin = dc->toSurface(x, y);
  const RECT dest{origin.x, origin.y, origin.x + width, origin.y + height};
  const Region clip = dc->clipRegion();
  for (const RECT& c : clip.rects()) {
    const RECT r{std::max({c.left, dest.left, 0}), std::max({c.top, dest.top, 0}),
                 std::min({c.right, dest.right, ds.width}), std::min({c.bottom, dest.bottom, ds.height})};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    const std::size_t bytes = static_cast<std::size_t>(r.right - r.left) * 4;
    for (int row = r.top; row < r.bottom; ++row)
      std::memcpy(ds.row(row) + static_cast<std::size_t>(r.left) * 4,
                  rows + static_cast<std::size_t>(row - dest.top) * stride + static_cast<std::size_t>(r.left - dest.left) * 4,
                  bytes);
  }
  dc->markDirty(intersectRects(dest, clip.bounds()));
  return true;
}

}  // namespace win16
