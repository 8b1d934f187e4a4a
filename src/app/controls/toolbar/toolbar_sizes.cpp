#include "toolbar_sizes.h"

#include <algorithm>
#include <cstring>

#include "program/scope_guards.h"
#include "toolbar_shared.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

constexpr int kImageMarginX = 7;
constexpr int kImageMarginY = 6;
constexpr int kDefaultButtonWidth = 24;
constexpr int kDefaultButtonHeight = 22;
constexpr int kLabelResourceBuffer = 1024;

int LabelLineHeight() { return toolbarShared.labelFontHeight + 1; }

// Stores a new button size, growing the shared mask first when the buttons grow.
bool ResizeButtons(ToolbarData& toolbar, int width, int height) {
  if ((width > toolbar.buttonWidth || height > toolbar.buttonHeight) && !GrowMaskBitmap(width, height)) return false;
  toolbar.buttonWidth = static_cast<std::int16_t>(width);
  toolbar.buttonHeight = static_cast<std::int16_t>(height);
  toolbar.buttonTop = kButtonTop;
  return true;
}

// The button size for labels as wide as `widest`: room for the image or the widest label, and a
// line of label text under the image. Labels added before keep a wider button.
bool ResizeForLabels(ToolbarData& toolbar, int widest, bool hadLabels) {
  int width = widest + kImageMarginX;
  if (hadLabels) width = std::max<int>(width, toolbar.buttonWidth);
  return ResizeButtons(toolbar, width, toolbar.bitmapHeight + LabelLineHeight() + kImageMarginY);
}

int TextWidth(const char* text) {
  const HDC dc = toolbarShared.maskDC;
  const SelectedObject selected(dc, toolbarShared.labelFont);
  return LOWORD(GetTextExtent(dc, text, static_cast<int>(std::strlen(text))));
}

// A block holding the labels of a string resource: its first character separates them. Answers
// the block and the number of labels in it.
HLOCAL LoadLabelResource(HINSTANCE instance, WORD id, int& count) {
  HLOCAL block = LocalAlloc(LHND, kLabelResourceBuffer);
  if (!block) return HLOCAL{};
  auto* text = static_cast<char*>(LocalLock(block));
  const int length = LoadString(instance, id, text, kLabelResourceBuffer);
  if (length <= 0) {
    LocalUnlock(block);
    LocalFree(block);
    return HLOCAL{};
  }
  const char separator = text[0];
  std::memmove(text, text + 1, static_cast<std::size_t>(length));  // the terminator comes along
  count = 0;
  for (char* p = text; *p; ++p)
    if (*p == separator) {
      *p = '\0';
      ++count;
    }
  LocalUnlock(block);
  // The block shrinks to the text; where it cannot, it keeps its room.
  LocalReAlloc(block, static_cast<UINT>(length), LMEM_MOVEABLE);
  return block;
}

// A block holding a copy of a list of strings ended by an empty one (a list that begins with
// the empty string is one empty label).
HLOCAL CopyLabelList(const char* list, int& count) {
  std::size_t size = 0;
  count = 0;
  do {
    size += std::strlen(list + size) + 1;
    ++count;
  } while (list[size] != '\0');
  const HLOCAL block = LocalAlloc(LHND, static_cast<UINT>(size + 1));
  if (!block) return HLOCAL{};
  std::memcpy(LocalLock(block), list, size);
  LocalUnlock(block);
  return block;
}

}  // namespace

LRESULT SetBitmapSize(ToolbarData& toolbar, int width, int height) {
  int buttonWidth = width + kImageMarginX;
  int buttonHeight = height + kImageMarginY;
  if (toolbar.labelCount > 0) {
    buttonWidth = std::max<int>(buttonWidth, toolbar.buttonWidth);
    buttonHeight += LabelLineHeight();
  }
  if (!ResizeButtons(toolbar, buttonWidth, buttonHeight)) return 0;
  toolbar.bitmapWidth = static_cast<std::int16_t>(width);
  toolbar.bitmapHeight = static_cast<std::int16_t>(height);
  return 1;
}

LRESULT SetButtonSize(ToolbarData& toolbar, int width, int height) {
  if (width == 0) width = kDefaultButtonWidth;
  if (height == 0) height = kDefaultButtonHeight;
  return ResizeButtons(toolbar, std::max<int>(width, toolbar.buttonWidth), std::max<int>(height, toolbar.buttonHeight))
             ? 1
             : 0;
}

LRESULT AddLabels(ToolbarData& toolbar, HINSTANCE instance, LPARAM source) {
  int count = 0;
  HLOCAL block;
  if (instance) {
    block = LoadLabelResource(instance, LOWORD(static_cast<std::uintptr_t>(source)), count);
  } else {
    const auto* list = reinterpret_cast<const char*>(source);
    block = list ? CopyLabelList(list, count) : HLOCAL{};
  }
  if (!block) return -1;
  const int first = toolbar.labelCount;
  if (count == 0) {
    // No label refers to the block; the buttons are sized for a line of labels all the same.
    LocalFree(block);
    return ResizeForLabels(toolbar, toolbar.bitmapWidth, first > 0) ? first : -1;
  }

  const HLOCAL oldTable = toolbar.labels;
  const UINT tableSize = static_cast<UINT>(sizeof(LabelRef) * (first + count));
  const HLOCAL table =
      oldTable ? LocalReAlloc(oldTable, tableSize, LMEM_MOVEABLE | LMEM_ZEROINIT) : LocalAlloc(LHND, tableSize);
  if (!table) {
    LocalFree(block);
    return -1;
  }
  toolbar.labels = table;
  LabelRef* refs = LabelRefs(toolbar);
  const char* text = static_cast<const char*>(LocalLock(block));
  int widest = toolbar.bitmapWidth;
  std::uint16_t offset = 0;
  for (int k = 0; k < count; ++k) {
    refs[first + k] = LabelRef{block, offset};
    widest = std::max(widest, TextWidth(text + offset));
    offset = static_cast<std::uint16_t>(offset + std::strlen(text + offset) + 1);
  }
  LocalUnlock(block);

  if (!ResizeForLabels(toolbar, widest, first > 0)) {
    if (first > 0) {
      LocalReAlloc(table, static_cast<UINT>(sizeof(LabelRef) * first), LMEM_MOVEABLE);
    } else {
      LocalFree(table);
      toolbar.labels = HLOCAL{};
    }
    LocalFree(block);
    return -1;
  }
  toolbar.labelCount = static_cast<std::int16_t>(first + count);
  return first;
}

void FreeLabels(ToolbarData& toolbar) {
  const LabelRef* refs = LabelRefs(toolbar);
  for (int k = 0; k < toolbar.labelCount; ++k)
    if (refs[k].offset == 0) LocalFree(refs[k].block);
  if (toolbar.labels) LocalFree(toolbar.labels);
  toolbar.labels = HLOCAL{};
  toolbar.labelCount = 0;
}
