// The common base of everything that lives in GDI's one handle space (HGDIOBJ): pens, brushes,
// fonts, palettes, bitmaps and regions.
#pragma once

namespace win16 {

enum class GdiKind { Pen, Brush, Font, Palette, Bitmap, Region };

class GdiObject {
 public:
  explicit GdiObject(GdiKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  GdiKind kind() const { return kind_; }
  // Stock objects belong to the system: DeleteObject leaves them alone.
  bool isStock() const { return stock_; }
  void makeStock() { stock_ = true; }

 private:
  GdiKind kind_;
  bool stock_ = false;
};

}  // namespace win16
