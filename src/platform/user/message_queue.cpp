/*
 * Keeps posted messages and routed input in two first-in-first-out queues, plus a single pending
 * quit. take searches the posted messages before the input. takeQuit builds a WM_QUIT message from
 * the flag, so only one quit is ever held, and a later postQuit overwrites its code.
 */
#include "message_queue.h"

#include <algorithm>

namespace win16 {

bool MessageFilter::matches(const MSG& m) const {
  if (window && m.hwnd != window) return false;
  // A range of 0 to 0 means any message, so a filter can never ask for message 0 alone.
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

std::optional<MSG> MessageQueue::takeFrom(std::deque<MSG>& q, const MessageFilter& f, bool remove) {
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!f.matches(*it)) continue;
    MSG m = *it;
    // The message is copied before erase invalidates the iterator, and the loop returns at once.
    if (remove) q.erase(it);
    return m;
  }
  return std::nullopt;
}

std::optional<MSG> MessageQueue::take(const MessageFilter& f, bool remove) {
  if (auto m = takeFrom(posted_, f, remove)) return m;
  return takeFrom(input_, f, remove);
}

std::optional<MSG> MessageQueue::takeQuit(bool remove) {
  if (!quitPosted_) return std::nullopt;
  MSG m;
  m.message = WM_QUIT;
  m.wParam = static_cast<WPARAM>(quitCode_);
  // A peek without remove leaves the quit pending.
  if (remove) quitPosted_ = false;
  return m;
}

void MessageQueue::retargetKeys(HWND target) {
  for (MSG& m : input_)
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) m.hwnd = target;
}

void MessageQueue::forgetWindow(HWND hwnd) {
  auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), gone), posted_.end());
  input_.erase(std::remove_if(input_.begin(), input_.end(), gone), input_.end());
}

}  // namespace win16
