// The text of a single-line edit control with its selection: what typing, deleting and pasting
// do to it, apart from any drawing.
#pragma once

#include <string>
#include <string_view>

namespace win16 {

class EditBuffer {
 public:
  // The default limit of a new control, and what a limit of 0 means.
  static constexpr int kDefaultLimit = 30000;
  static constexpr int kLargestLimit = 65535;

  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  int anchor() const { return anchor_; }
  int caret() const { return caret_; }
  int selectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  int selectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::string selectedText() const;
  int limit() const { return limit_; }

  // Takes the whole text as given, whatever the limit, and puts the caret at its start.
  void setText(std::string_view text);
  void setLimit(int limit) { limit_ = limit <= 0 ? kLargestLimit : limit; }
  // Clamps both ends to the text; the caret goes to `caret`.
  void select(int anchor, int caret);
  // Moves the caret; with `extend` the anchor stays where it is.
  void moveCaret(int to, bool extend);

  // Replaces the selection with as much of `text` as the limit leaves room for. Answers whether
  // the text changed; `truncated` tells whether some of `text` did not fit.
  bool replaceSelection(std::string_view text, bool* truncated = nullptr);
  // Backspace and Delete: the selection, else the character before (or after) the caret.
  bool deleteBackward();
  bool deleteForward();

  // The start of the word before `from` and the end of the word after it.
  int wordStartBefore(int from) const;
  int wordEndAfter(int from) const;

 private:
  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_ = kDefaultLimit;
};

}  // namespace win16
