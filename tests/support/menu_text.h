// The texts of a menu's items, by position, as a test compares them.
#pragma once

#include <string>
#include <vector>

#include "win16/menu.h"

namespace quenzar::testing {

inline std::vector<std::string> MenuItemTexts(win16::HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < win16::GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    win16::GetMenuString(menu, static_cast<win16::UINT>(i), text, sizeof text, win16::MF_BYPOSITION);
    texts.emplace_back(text);
  }
  return texts;
}

}  // namespace quenzar::testing
