#include "framebuffer.h"

#include <algorithm>

namespace win16 {

namespace {
// Past this many separate areas the host gets one bounding area: cheaper than many small copies.
constexpr std::size_t kMaxDirtyAreas = 32;

bool touchesOrOverlaps(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT unite(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
}  // namespace

Framebuffer::Framebuffer(int width, int height, int bitsPerPixel)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      bits_(bitsPerPixel <= 8 ? 8 : 24),
      stride_(static_cast<std::size_t>(width_) * (bits_ <= 8 ? 1 : 4)),
      pixels_(stride_ * static_cast<std::size_t>(height_), 0) {}

void Framebuffer::markDirty(const RECT& r) {
  ++changes_;
  RECT clipped{std::max(0, r.left), std::max(0, r.top), std::min(width_, r.right), std::min(height_, r.bottom)};
  if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) return;
  // Merge with any area it touches, repeatedly, so the list stays disjoint and short.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = dirty_.begin(); it != dirty_.end(); ++it) {
      if (touchesOrOverlaps(*it, clipped)) {
        clipped = unite(*it, clipped);
        dirty_.erase(it);
        merged = true;
        break;
      }
    }
  }
  dirty_.push_back(clipped);
  if (dirty_.size() > kMaxDirtyAreas) {
    RECT all = dirty_.front();
    for (const RECT& d : dirty_) all = unite(all, d);
    dirty_.assign(1, all);
  }
}

std::vector<RECT> Framebuffer::takeDirty() {
  std::vector<RECT> out;
  out.swap(dirty_);
  return out;
}

}  // namespace win16
