/*
 * Keeps the text of a single-line edit with an anchor and a caret, each an offset between 0 and
 * the text's length; the selection is the span between them, whichever comes first.
 * replaceSelection makes every edit and applies the limit. The two deletes first widen an empty
 * selection to one character, then replace it with nothing.
 */
#include "edit_buffer.h"

#include <algorithm>
#include <cctype>

namespace win16 {

namespace {
// Only a space or a tab ends a word, so punctuation counts as part of one.
bool isWordChar(char c) { return c != ' ' && c != '\t'; }
}  // namespace

std::string EditBuffer::selectedText() const {
  return text_.substr(static_cast<std::size_t>(selectionStart()),
                      static_cast<std::size_t>(selectionEnd() - selectionStart()));
}

void EditBuffer::setText(std::string_view text) {
  text_.assign(text);
  anchor_ = caret_ = 0;
}

void EditBuffer::select(int anchor, int caret) {
  anchor_ = std::clamp(anchor, 0, length());
  caret_ = std::clamp(caret, 0, length());
}

void EditBuffer::moveCaret(int to, bool extend) {
  caret_ = std::clamp(to, 0, length());
  if (!extend) anchor_ = caret_;
}

bool EditBuffer::replaceSelection(std::string_view text, bool* truncated) {
  const int start = selectionStart(), end = selectionEnd();
  // Room is the limit less the text that stays: with limit 10, length 8 and 2 characters selected,
  // room is 10 - 6 = 4. The max keeps it at 0 when setText has left the text over the limit.
  const int room = std::max(0, limit_ - (length() - (end - start)));
  const std::string_view fits = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room)));
  if (truncated) *truncated = fits.size() < text.size();
  // With nothing selected and nothing to insert, the text is unchanged and false is reported.
  if (start == end && fits.empty()) return false;
  text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), fits);
  anchor_ = caret_ = start + static_cast<int>(fits.size());
  return true;
}

bool EditBuffer::deleteBackward() {
  if (!hasSelection()) {
    if (caret_ == 0) return false;
    // Anchoring one before the caret selects one character, which the empty replacement removes.
    anchor_ = caret_ - 1;
  }
  return replaceSelection({});
}

bool EditBuffer::deleteForward() {
  if (!hasSelection()) {
    if (caret_ == length()) return false;
    anchor_ = caret_ + 1;
  }
  return replaceSelection({});
}

// For "ab cd" from 5 it skips "cd" and gives 3; from 3 it skips the blank, then "ab", and gives 0.
int EditBuffer::wordStartBefore(int from) const {
  int i = std::clamp(from, 0, length());
  while (i > 0 && !isWordChar(text_[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && isWordChar(text_[static_cast<std::size_t>(i - 1)])) --i;
  return i;
}

int EditBuffer::wordEndAfter(int from) const {
  // For "ab cd" from 0 it passes "ab", then the blank, and gives 3, the start of the next word.
  int i = std::clamp(from, 0, length());
  while (i < length() && isWordChar(text_[static_cast<std::size_t>(i)])) ++i;
  while (i < length() && !isWordChar(text_[static_cast<std::size_t>(i)])) ++i;
  return i;
}

}  // namespace win16
