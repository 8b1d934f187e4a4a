// Fonts: a LOGFONT matched to a face rendered by FreeType (DejaVu, and PT Sans for the dialog
// face). Glyphs are rendered monochrome (no anti-aliasing) and cached, so text is
// pixel-identical run to run.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi_object.h"
#include "win16/gdi.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace win16 {

struct Glyph {
  int width = 0;
  int height = 0;
  int left = 0;           // from the pen position to the first column
  int top = 0;            // from the baseline up to the first row
  int advance = 0;        // whole pixels
  std::vector<BYTE> ink;  // width x height, 1 where the glyph has ink
};

// A face file, and whether its cell is cut to the ink of the code page's glyphs rather than
// taken from its line metrics.
struct FaceFile {
  std::string path;
  bool cellFromInk = false;
};

// One face file at one pixel size.
class FontFace {
 public:
  FontFace(FT_LibraryRec_* library, const FaceFile& file, int pixelSize);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool loaded() const { return face_ != nullptr; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int pixelSize() const { return pixelSize_; }
  // The glyph of a character of the ANSI code page.
  const Glyph& glyph(BYTE ch);

 private:
  void fitCellToInk();

  FT_FaceRec_* face_ = nullptr;
  int pixelSize_;
  int ascent_ = 0;
  int descent_ = 0;
  std::array<std::optional<Glyph>, 256> cache_;
};

// The FreeType library and the faces opened so far, shared by every font of the session.
class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  // The face for a file at a pixel size; null when the file cannot be read.
  std::shared_ptr<FontFace> face(const FaceFile& file, int pixelSize);
  // The pixel size whose ascent plus descent fits a cell height.
  int pixelSizeForCell(const FaceFile& file, int cellHeight);

 private:
  FT_LibraryRec_* library_ = nullptr;
  std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces_;
};

class Font final : public GdiObject {
 public:
  Font(const LOGFONT& lf, std::shared_ptr<FontFace> fontFace, std::string matchedFace);

  LOGFONT logFont;
  std::shared_ptr<FontFace> face;  // null when no face could be loaded: text then draws nothing
  std::string faceName;            // the face the LOGFONT was matched to (the requested one without a face)

  int width(BYTE ch) const;
  int textWidth(const char* text, int count) const;
  // Measured once: text calls ask for it every time.
  const TEXTMETRIC& metrics() const;
  bool bold() const { return logFont.lfWeight >= FW_SEMIBOLD; }

 private:
  mutable std::optional<TEXTMETRIC> metrics_;
};

// Builds the font for a LOGFONT: the face name picks the family ("System" is bold; a family
// whose package is missing falls back to DejaVu Sans), the height picks the size (negative:
// character height, positive: cell height, 0: the default).
std::unique_ptr<Font> makeFont(FontEngine& engine, const LOGFONT& logFont);

// The LOGFONT of the stock fonts and of the icon-title font.
LOGFONT systemLogFont();
LOGFONT fixedLogFont();
LOGFONT iconTitleLogFont();

}  // namespace win16
