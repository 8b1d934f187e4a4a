// The program's message queue: posted messages, routed input, and the quit request.
#pragma once

#include <deque>
#include <optional>

#include "win16/user.h"

namespace win16 {

struct MessageFilter {
  HWND window;  // none: any window
  UINT first = 0;
  UINT last = 0;  // 0 and 0: any message

  bool matches(const MSG& m) const;
};

class MessageQueue {
 public:
  void post(const MSG& m) { posted_.push_back(m); }
  void postInput(const MSG& m) { input_.push_back(m); }
  void postQuit(int code) {
    quitCode_ = code;
    quitPosted_ = true;
  }

  // The first posted message, then the first input message, that passes the filter.
  std::optional<MSG> take(const MessageFilter& f, bool remove);
  std::optional<MSG> takeQuit(bool remove);

  bool hasPostedOrInput() const { return !posted_.empty() || !input_.empty(); }
  bool hasInput() const { return !input_.empty(); }
  bool quitPosted() const { return quitPosted_; }

  // Keyboard input waiting in the queue goes to `target`: as on the original system, a key is
  // given to the window that has the focus when the key is taken, so keys typed ahead follow the
  // focus that earlier keys moved (Tab, then text).
  void retargetKeys(HWND target);

  // Messages for a window that no longer exists are dropped.
  void forgetWindow(HWND hwnd);

 private:
  static std::optional<MSG> takeFrom(std::deque<MSG>& q, const MessageFilter& f, bool remove);
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  bool quitPosted_ = false;
  int quitCode_ = 0;
};

}  // namespace win16
