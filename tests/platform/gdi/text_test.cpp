// Fonts and text: deterministic glyphs, metrics, ExtTextOut and DrawText.
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gdi/text_fit.h"
#include "gdi_test_support.h"

using namespace win16;
using quenzar::testing::MemoryCanvas;

namespace {

class Text : public quenzar::testing::PlatformTest {};

std::vector<COLORREF> pixels(const MemoryCanvas& c, int w, int h) {
  std::vector<COLORREF> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(c.at(x, y));
  return out;
}

int inkColumns(const MemoryCanvas& c, int w, int h, COLORREF ink) {
  int last = -1;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (c.at(x, y) == ink) last = x;
  return last + 1;
}

TEST_F(Text, DrawnTwiceGivesTheSamePixels) {
  MemoryCanvas a(120, 30), b(120, 30);
  const HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  ASSERT_TRUE(font);
  for (MemoryCanvas* c : {&a, &b}) {
    SelectObject(c->dc, font);
    SetTextColor(c->dc, RGB(255, 255, 255));
    SetBkMode(c->dc, TRANSPARENT);
    TextOut(c->dc, 2, 2, "Quenzar 0123", 12);
  }
  EXPECT_EQ(pixels(a, 120, 30), pixels(b, 120, 30));
  // Monochrome rendering: only the two colours appear, and there is ink.
  int ink = 0;
  for (COLORREF p : pixels(a, 120, 30)) {
    ASSERT_TRUE(p == RGB(0, 0, 0) || p == RGB(255, 255, 255));
    ink += p != 0;
  }
  EXPECT_GT(ink, 30);
  SIZE extent;
  GetTextExtentPoint(a.dc, "Quenzar 0123", 12, &extent);
  EXPECT_LE(inkColumns(a, 120, 30, RGB(255, 255, 255)), 2 + extent.cx);
  EXPECT_GE(inkColumns(a, 120, 30, RGB(255, 255, 255)), extent.cx - 2);
  for (MemoryCanvas* c : {&a, &b}) SelectObject(c->dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST_F(Text, MetricsFollowTheRequestedHeight) {
  MemoryCanvas c(4, 4);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_LE(tm.tmHeight, 16) << "the system font fits a 16-pixel cell";
  EXPECT_GE(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  const HFONT big = CreateFont(-24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  SelectObject(c.dc, big);
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24) << "a negative height is the character height";
  const DWORD extent = GetTextExtent(c.dc, "MM", 2);
  EXPECT_EQ(HIWORD(extent), tm.tmHeight);
  EXPECT_GT(LOWORD(extent), 20);
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(big);
  LOGFONT lf;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_LT(lf.lfHeight, 0);
}

// GetTextFace names the face a font was matched to; a face whose package is missing, or that
// nothing stands for, is matched to DejaVu Sans.
TEST_F(Text, GetTextFaceNamesTheFaceTheFontWasMatchedTo) {
  const bool ptSans = std::filesystem::exists("/usr/share/fonts/truetype/paratype/PTS55F.ttf");
  const std::pair<const char*, const char*> cases[] = {{"Courier", "DejaVu Sans Mono"},
                                                       {"Tms Rmn", "DejaVu Serif"},
                                                       {"MS Sans Serif", "DejaVu Sans"},
                                                       {"No Such Face", "DejaVu Sans"},
                                                       {"PT Sans", ptSans ? "PT Sans" : "DejaVu Sans"}};
  MemoryCanvas c(4, 4);
  for (const auto& [requested, matched] : cases) {
    const HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, requested);
    const HGDIOBJ old = SelectObject(c.dc, font);
    char face[LF_FACESIZE] = {};
    EXPECT_EQ(GetTextFace(c.dc, LF_FACESIZE, face), static_cast<int>(std::strlen(matched)));
    EXPECT_STREQ(face, matched) << requested;
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
}

TEST_F(Text, OpaqueBackgroundAndClippedExtTextOut) {
  MemoryCanvas c(60, 20);
  SetBkColor(c.dc, RGB(0, 0, 255));
  SetTextColor(c.dc, RGB(255, 255, 255));
  const RECT box{0, 0, 10, 20};
  ExtTextOut(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr);
  EXPECT_EQ(c.at(0, 19), RGB(0, 0, 255)) << "the rectangle is filled";
  for (int y = 0; y < 20; ++y) ASSERT_EQ(c.at(12, y), RGB(0, 0, 0)) << "nothing past the clip rectangle";
  // With no text, ETO_OPAQUE is a solid fill: the controls fill rectangles this way.
  const RECT fill{20, 0, 30, 5};
  SetBkColor(c.dc, RGB(9, 9, 9));
  ExtTextOut(c.dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
  EXPECT_EQ(c.at(29, 4), RGB(9, 9, 9));
  EXPECT_EQ(c.at(30, 4), RGB(0, 0, 0));
}

TEST_F(Text, DrawTextPlacesAndMeasures) {
  MemoryCanvas c(200, 40);
  SetTextColor(c.dc, RGB(255, 255, 255));
  SetBkMode(c.dc, TRANSPARENT);
  RECT calc{0, 0, 0, 0};
  const int height = DrawText(c.dc, "&Play", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
  SIZE plain;
  GetTextExtentPoint(c.dc, "Play", 4, &plain);
  EXPECT_EQ(calc.right, plain.cx) << "the prefix character takes no room";
  EXPECT_EQ(height, plain.cy);
  EXPECT_EQ(pixels(c, 200, 40), std::vector<COLORREF>(200 * 40, 0)) << "DT_CALCRECT draws nothing";
  RECT r{0, 0, 200, 40};
  DrawText(c.dc, "&Play", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const int left = (200 - plain.cx) / 2;
  const int top = (40 - plain.cy) / 2;
  int inkLeft = 200;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y)
      if (c.at(x, y) != 0) inkLeft = std::min(inkLeft, x);
  EXPECT_GE(inkLeft, left);
  EXPECT_LE(inkLeft, left + 2);
  // The "P" is underlined below the baseline.
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  EXPECT_EQ(c.at(left + 1, top + tm.tmAscent + 1), RGB(255, 255, 255));
  // Word breaks make more lines.
  RECT narrow{0, 0, 30, 0};
  const int two = DrawText(c.dc, "Play Stop", -1, &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(two, 2 * tm.tmHeight);
}

}  // namespace

namespace {

TEST_F(Text, AnEllipsisShortensATextToItsBoxAtTheEndChosen) {
  MemoryCanvas c(10, 10);
  const auto width = [&](const std::string& s) -> int {
    return LOWORD(GetTextExtent(c.dc, s.c_str(), static_cast<int>(s.size())));
  };
  const std::string path = "c:\\clips\\holiday\\2024";
  const int whole = width(path);
  EXPECT_EQ(fitWithEllipsis(c.dc, path, whole, EllipsisAt::End), path) << "a text that fits stays whole";
  for (const int room : {whole - 1, whole / 2, width("...x")}) {
    const std::string end = fitWithEllipsis(c.dc, path, room, EllipsisAt::End);
    EXPECT_LE(width(end), room);
    EXPECT_EQ(end.substr(end.size() - 3), "...");
    EXPECT_EQ(path.substr(0, end.size() - 3), end.substr(0, end.size() - 3)) << "the start is kept";
    const std::string start = fitWithEllipsis(c.dc, path, room, EllipsisAt::Start);
    EXPECT_LE(width(start), room);
    EXPECT_EQ(start.substr(0, 3), "...");
    EXPECT_EQ(path.substr(path.size() - (start.size() - 3)), start.substr(3)) << "the end is kept";
  }
  EXPECT_EQ(fitWithEllipsis(c.dc, path, 0, EllipsisAt::Start), "...") << "no room at all";
}

}  // namespace
