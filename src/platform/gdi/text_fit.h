// One line of text shortened with "..." to the width of a box narrower than it, for labels that
// must stay inside their box and still say what they name.
#pragma once

#include <string>
#include <string_view>

#include "win16/types.h"

namespace win16 {

// Which end of the text gives way: the end (a title), or the start (a path, whose end names it).
enum class EllipsisAt { End, Start };

// `text` as it fits in `width` pixels in the DC's font: whole when it fits, else with "..." in
// place of the characters cut at one end. When not even "..." fits, "..." is the answer.
std::string fitWithEllipsis(HDC dc, std::string_view text, int width, EllipsisAt where);

}  // namespace win16
