#include "text_fit.h"

#include "win16/gdi.h"

namespace win16 {

namespace {

constexpr std::string_view kEllipsis = "...";

int textWidth(HDC dc, const std::string& text) {
  return LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(text.size())));
}

}  // namespace

std::string fitWithEllipsis(HDC dc, std::string_view text, int width, EllipsisAt where) {
  std::string shown(text);
  if (textWidth(dc, shown) <= width) return shown;
  // Texts here are a title or a path: cutting one character at a time costs nothing worth saving.
  for (std::size_t keep = text.size(); keep-- > 0;) {
    shown = where == EllipsisAt::End ? std::string(text.substr(0, keep)) + std::string(kEllipsis)
                                     : std::string(kEllipsis) + std::string(text.substr(text.size() - keep));
    if (textWidth(dc, shown) <= width) return shown;
  }
  return std::string(kEllipsis);
}

}  // namespace win16
