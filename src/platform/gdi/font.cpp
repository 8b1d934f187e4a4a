/*
 * Matches a LOGFONT to one of a few font families, by face name or, when the name is blank, by its
 * pitch and family bits. It then picks that family's regular, bold, italic or bold-italic file and
 * loads it at a pixel size through FreeType. FontEngine owns the FreeType library and caches each
 * (path, size) face as a shared FontFace. Each FontFace renders monochrome glyphs on demand into a
 * 256-entry cache. makeFont turns the LOGFONT height into a pixel size, and Font measures text and
 * builds its TEXTMETRIC from the face the first time it is asked.
 */
#include "font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "kernel/ansi_text.h"

namespace win16 {

namespace {

constexpr int kDefaultCellHeight = 16;
// Monochrome rendering yields one bit per pixel, which is the layout glyph() unpacks.
constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

std::string lower(const char* text, std::size_t max) {
  // strnlen limits the read to max bytes even when no terminator is present.
  std::string s(text, strnlen(text, max));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

enum class Family { Sans, SansCondensed, Mono, Serif, Dialog };

// A family's face name and its four files: regular, bold, italic, bold italic.
struct FamilyFiles {
  const char* name;
  const char* directory;
  std::array<const char*, 4> files;
  bool cellFromInk = false;
};

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kParaType = "/usr/share/fonts/truetype/paratype/";

const FamilyFiles& filesOf(Family family) {
  static constexpr FamilyFiles kSans{
      "DejaVu Sans",
      kDejaVu,
      {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}};
  static constexpr FamilyFiles kSansCondensed{
      "DejaVu Sans Condensed",
      kDejaVu,
      {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
       "DejaVuSansCondensed-BoldOblique.ttf"}};
  static constexpr FamilyFiles kMono{"DejaVu Sans Mono",
                                     kDejaVu,
                                     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                                      "DejaVuSansMono-BoldOblique.ttf"}};
  static constexpr FamilyFiles kSerif{
      "DejaVu Serif",
      kDejaVu,
      {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}};
  // Hinted by hand for small sizes; l, 1 and I, 0, O and D, ( and | stay apart at 10 pixels.
  // Its line metrics leave an empty row above the tallest glyph there: the cell is cut to the
  // ink, which at 10 pixels is the classic 13-pixel dialog cell.
  static constexpr FamilyFiles kDialog{
      "PT Sans", kParaType, {"PTS55F.ttf", "PTS75F.ttf", "PTS56F.ttf", "PTS76F.ttf"}, true};
  switch (family) {
    case Family::SansCondensed: return kSansCondensed;
    case Family::Mono: return kMono;
    case Family::Serif: return kSerif;
    case Family::Dialog: return kDialog;
    case Family::Sans: break;
  }
  return kSans;
}

Family familyFor(const LOGFONT& lf) {
  const std::string face = lower(lf.lfFaceName, LF_FACESIZE);
  // Names are compared exactly after lowercasing; any unlisted name falls through to Sans.
  if (face == "courier" || face == "courier new" || face == "fixedsys" || face == "terminal") return Family::Mono;
  if (face == "tms rmn" || face == "times new roman" || face == "times" || face == "roman") return Family::Serif;
  if (face == "dejavu sans condensed") return Family::SansCondensed;
  if (face == "pt sans") return Family::Dialog;
  if (face.empty()) {
    // Only a blank face name consults lfPitchAndFamily. The low two bits hold the pitch and the
    // high four the family: FIXED_PITCH or FF_MODERN give Mono, and FF_ROMAN gives Serif.
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) return Family::Mono;
    if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return Family::Serif;
  }
  return Family::Sans;
}

bool isSystemFace(const LOGFONT& lf) { return lower(lf.lfFaceName, LF_FACESIZE) == "system"; }

FaceFile fileOf(Family family, bool bold, bool italic) {
  const FamilyFiles& f = filesOf(family);
  // The index adds 1 for bold and 2 for italic, so bold italic is 3. This matches the regular,
  // bold, italic, bold-italic order of the files array.
  return FaceFile{std::string(f.directory) + f.files[(bold ? 1u : 0u) + (italic ? 2u : 0u)], f.cellFromInk};
}

// The condensed faces and the dialog face come in packages of their own: without them, the
// plain face.
Family installed(Family family) {
  if (family != Family::SansCondensed && family != Family::Dialog) return family;
  // Only the regular file is checked; its presence stands for all four styles of the family.
  return std::filesystem::exists(fileOf(family, false, false).path) ? family : Family::Sans;
}

LOGFONT namedLogFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = static_cast<std::int16_t>(height);
  lf.lfWeight = static_cast<std::int16_t>(weight);
  lf.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

}  // namespace

FontFace::FontFace(FT_LibraryRec_* library, const FaceFile& file, int pixelSize) : pixelSize_(pixelSize) {
  FT_Face face = nullptr;
  // On any failure face_ stays null and loaded() reports false, and FontEngine::face then discards
  // the object.
  if (!library || FT_New_Face(library, file.path.c_str(), 0, &face) != 0) return;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    return;
  }
  face_ = face;
  // FreeType size metrics are 26.6 fixed point, and adding 63 before the shift rounds up. An
  // ascender of 832 gives 13, while 833 gives 14.
  ascent_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  // The descender is negative in FreeType, so it is negated before rounding.
  descent_ = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  if (file.cellFromInk) fitCellToInk();
}

// Rendered once each without being kept: at large sizes the whole code page would hold much
// memory for glyphs that may never be drawn.
void FontFace::fitCellToInk() {
  int above = 0, below = 0;
  // Scans 0x21..0xFF, leaving out space. Characters that fail to load or render an empty bitmap do
  // not count.
  for (int ch = 0x21; ch <= 0xFF; ++ch) {
    if (FT_Load_Char(face_, unicodeOfAnsi(static_cast<BYTE>(ch)), kLoadFlags) != 0) continue;
    const FT_GlyphSlot s = face_->glyph;
    const int rows = static_cast<int>(s->bitmap.rows);
    if (rows == 0 || s->bitmap.width == 0) continue;
    above = std::max(above, s->bitmap_top);
    // bitmap_top is the number of rows above the baseline, so a glyph of 10 rows with a top of 8
    // reaches 2 rows below it.
    below = std::max(below, rows - s->bitmap_top);
  }
  // When nothing rendered, the ascent and descent taken from the line metrics stay in place.
  if (above + below == 0) return;
  ascent_ = above;
  descent_ = below;
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(face_);
}

const Glyph& FontFace::glyph(BYTE ch) {
  // A slot is filled once even when loading fails, so a failed character is not retried and keeps
  // zero advance and no ink.
  std::optional<Glyph>& slot = cache_[ch];
  if (slot) return *slot;
  slot.emplace();
  Glyph& g = *slot;
  // Control characters below 0x20, or a face that did not load, give an empty glyph.
  if (!face_ || ch < 0x20) return g;
  if (FT_Load_Char(face_, unicodeOfAnsi(ch), kLoadFlags) != 0) return g;
  const FT_GlyphSlot s = face_->glyph;
  // Rounds the 26.6 advance to the nearest pixel by adding 32 before the shift.
  g.advance = static_cast<int>((s->advance.x + 32) >> 6);
  g.left = s->bitmap_left;
  g.top = s->bitmap_top;
  const FT_Bitmap& bm = s->bitmap;
  // A bitmap that is not monochrome keeps its advance and offsets but gets no ink.
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.ink.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x)
      g.ink[static_cast<std::size_t>(y * g.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return g;
}

FontEngine::FontEngine() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

FontEngine::~FontEngine() {
  // The cached faces are dropped before the library is released.
  faces_.clear();
  if (library_) FT_Done_FreeType(library_);
}

std::shared_ptr<FontFace> FontEngine::face(const FaceFile& file, int pixelSize) {
  // Sizes are clamped to 1..1000 so that the cache key matches the size that was loaded.
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto& slot = faces_[{file.path, pixelSize}];
  if (!slot) {
    auto made = std::make_shared<FontFace>(library_, file, pixelSize);
    if (!made->loaded()) {
      // Failed loads are not cached, so a later call tries the file again.
      faces_.erase({file.path, pixelSize});
      return nullptr;
    }
    slot = std::move(made);
  }
  return slot;
}

int FontEngine::pixelSizeForCell(const FaceFile& file, int cellHeight) {
  cellHeight = std::clamp(cellHeight, 1, 1000);
  // Tries sizes downward from the cell height, loading and caching each one. For a cell of 16
  // where sizes 16, 15 and 14 give 19, 18 and 16, the result is 14.
  for (int size = cellHeight; size > 1; --size) {
    auto f = face(file, size);
    // An unreadable file returns the cell height itself; makeFont's face() call then fails on it
    // as well.
    if (!f) return cellHeight;
    if (f->ascent() + f->descent() <= cellHeight) return size;
  }
  // Size 1 is returned without checking whether it fits.
  return 1;
}

Font::Font(const LOGFONT& lf, std::shared_ptr<FontFace> fontFace, std::string matchedFace)
    : GdiObject(GdiKind::Font), logFont(lf), face(std::move(fontFace)), faceName(std::move(matchedFace)) {}

int Font::width(BYTE ch) const { return face ? face->glyph(ch).advance : 0; }

int Font::textWidth(const char* text, int count) const {
  int w = 0;
  for (int i = 0; i < count; ++i) w += width(static_cast<BYTE>(text[i]));
  return w;
}

const TEXTMETRIC& Font::metrics() const {
  if (metrics_) return *metrics_;
  TEXTMETRIC& tm = metrics_.emplace();
  const bool mono = familyFor(logFont) == Family::Mono;
  if (face) {
    tm.tmAscent = face->ascent();
    tm.tmDescent = face->descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the cell height less the em size, e.g. 19 - 16 = 3, and never negative.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - face->pixelSize());
    tm.tmAveCharWidth = width('x');
    // This loop renders and caches every glyph from 0x20 to 0xFF on the first metrics request.
    for (int c = 0x20; c <= 0xFF; ++c) tm.tmMaxCharWidth = std::max(tm.tmMaxCharWidth, width(static_cast<BYTE>(c)));
  }
  tm.tmWeight = bold() ? FW_BOLD : FW_NORMAL;
  tm.tmItalic = logFont.lfItalic ? 1 : 0;
  tm.tmUnderlined = logFont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  tm.tmPitchAndFamily = mono ? FF_MODERN : static_cast<BYTE>(FF_SWISS | TMPF_FIXED_PITCH);
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  return tm;
}

std::unique_ptr<Font> makeFont(FontEngine& engine, const LOGFONT& requested) {
  LOGFONT lf = requested;
  // Forces a terminator so the copied face name can be read as a C string.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  // The System face is raised to FW_BOLD whenever it is lighter than semibold.
  if (isSystemFace(lf) && lf.lfWeight < FW_SEMIBOLD) lf.lfWeight = FW_BOLD;
  const Family family = installed(familyFor(lf));
  const FaceFile file = fileOf(family, lf.lfWeight >= FW_SEMIBOLD, lf.lfItalic != 0);
  int size = 0;
  // A negative height is the em size in pixels and is used directly. A positive height is a cell
  // height, searched by pixelSizeForCell. Zero uses the 16-pixel default cell.
  if (lf.lfHeight < 0)
    size = -lf.lfHeight;
  else
    size = engine.pixelSizeForCell(file, lf.lfHeight > 0 ? lf.lfHeight : kDefaultCellHeight);
  std::shared_ptr<FontFace> face = engine.face(file, size);
  // Reports the matched family's name when a face loaded, and the requested name otherwise.
  std::string faceName = face ? filesOf(family).name : lf.lfFaceName;
  return std::make_unique<Font>(lf, std::move(face), std::move(faceName));
}

LOGFONT systemLogFont() { return namedLogFont(kDefaultCellHeight, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"); }
LOGFONT fixedLogFont() { return namedLogFont(kDefaultCellHeight, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"); }
// 8 points at 96 pixels per inch.
LOGFONT iconTitleLogFont() { return namedLogFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"); }

}  // namespace win16
