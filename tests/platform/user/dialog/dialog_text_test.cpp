// Dialog text at the classic 8-point size: the face the classic faces are drawn in, characters
// that are easily confused drawn differently, and words whose letters keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../../gdi/gdi_test_support.h"
#include "dialog_fixture.h"

using namespace win16;

namespace quenzar::testing {
namespace {

constexpr const char* kDialogFaceFile = "/usr/share/fonts/truetype/paratype/PTS55F.ttf";

using Pixel = std::pair<int, int>;  // x, y

// The ink of a text drawn black on white with a font, at (0, 0) of a canvas big enough for it.
std::set<Pixel> inkOf(HFONT font, const std::string& text, int x = 0) {
  MemoryCanvas canvas(200, 40);
  const RECT all{0, 0, 200, 40};
  FillRect(canvas.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  const HGDIOBJ old = SelectObject(canvas.dc, font);
  SetTextColor(canvas.dc, RGB(0, 0, 0));
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOut(canvas.dc, 4 + x, 4, text.c_str(), static_cast<int>(text.size()));
  SelectObject(canvas.dc, old);
  std::set<Pixel> ink;
  for (int y = 0; y < 40; ++y)
    for (int px = 0; px < 200; ++px)
      if (canvas.at(px, y) == RGB(0, 0, 0)) ink.insert({px, y});
  return ink;
}

// A glyph's shape wherever it sits: its ink moved to the corner of its bounding box.
std::set<Pixel> shapeOf(const std::set<Pixel>& ink) {
  int left = 1000, top = 1000;
  for (const auto& [x, y] : ink) left = std::min(left, x), top = std::min(top, y);
  std::set<Pixel> shape;
  for (const auto& [x, y] : ink) shape.insert({x - left, y - top});
  return shape;
}

int widthOf(HFONT font, const std::string& text) {
  const HDC dc = GetDC(HWND{});
  const HGDIOBJ old = SelectObject(dc, font);
  const int w = LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
  SelectObject(dc, old);
  ReleaseDC(HWND{}, dc);
  return w;
}

// Two glyphs touch when ink of one overlaps or sits right beside or above ink of the other.
bool touch(const std::set<Pixel>& a, const std::set<Pixel>& b) {
  for (const auto& [x, y] : a)
    for (const Pixel& p : {Pixel{x, y}, Pixel{x + 1, y}, Pixel{x - 1, y}, Pixel{x, y + 1}, Pixel{x, y - 1}})
      if (b.count(p)) return true;
  return false;
}

class DialogText : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (!std::filesystem::exists(kDialogFaceFile))
      GTEST_SKIP() << "PT Sans (Debian's fonts-paratype, which scripts/setup installs) is not installed: "
                   << "dialogs fall back to DejaVu Sans Condensed";
    openModeless();
    font = HFONT::fromParam(static_cast<std::uintptr_t>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    ASSERT_TRUE(font);
  }

  HFONT font;
};

TEST_F(DialogText, TheClassicFacesAreDrawnInPTSansInTheirThirteenPixelCell) {
  const HDC dc = GetDC(dialog);
  const HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = {};
  GetTextFace(dc, LF_FACESIZE, face);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  EXPECT_STREQ(face, "PT Sans");
  EXPECT_EQ(tm.tmHeight, 13);
  // Every glyph of the code page stays inside that cell.
  std::string codePage;
  for (int c = 0x21; c <= 0xFF; ++c) codePage += static_cast<char>(c);
  for (std::size_t at = 0; at < codePage.size(); at += 16) {
    const std::string run = codePage.substr(at, 16);
    for (const auto& [x, y] : inkOf(font, run)) {
      EXPECT_GE(y, 4) << "ink above the cell in " << run;
      EXPECT_LT(y, 4 + tm.tmHeight) << "ink below the cell in " << run;
    }
  }
}

TEST_F(DialogText, CharactersEasilyConfusedAreDrawnDifferently) {
  for (const char* set : {"0OD", "(|)", "l1I", "5S", "8B"}) {
    const std::size_t n = std::strlen(set);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) {
        const std::set<Pixel> a = inkOf(font, std::string(1, set[i])), b = inkOf(font, std::string(1, set[j]));
        ASSERT_FALSE(a.empty()) << set[i];
        EXPECT_NE(shapeOf(a), shapeOf(b)) << set[i] << " and " << set[j] << " look the same";
      }
  }
}

TEST_F(DialogText, TheLettersOfLabelsKeepApart) {
  for (const std::string word : {"File Name", "(0 for all)", "V03.10.000", "Create .BMPs"}) {
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
      if (word[i] == ' ' || word[i + 1] == ' ') continue;
      const int x = widthOf(font, word.substr(0, i));
      const std::set<Pixel> a = inkOf(font, word.substr(i, 1), x);
      const std::set<Pixel> b = inkOf(font, word.substr(i + 1, 1), x + widthOf(font, word.substr(i, 1)));
      EXPECT_FALSE(touch(a, b)) << "'" << word[i] << word[i + 1] << "' of \"" << word << "\" touch";
    }
  }
}

}  // namespace
}  // namespace quenzar::testing
