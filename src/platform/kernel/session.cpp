#include "session.h"

#include <cstdio>
#include <cstdlib>

namespace win16 {

Session* Session::current_ = nullptr;

Session::Session(SessionOptions options) : options_(std::move(options)), clock_(options_.clockMode) {
  if (current_) {
    std::fputs("quenzar: a platform session is already running\n", stderr);
    std::abort();
  }
  current_ = this;
}

Session::~Session() {
  // Parts may call back into the platform while they shut down, so the session stays current.
  while (!order_.empty()) {
    Made last = std::move(order_.back());
    order_.pop_back();
    last.part.reset();
    parts_[last.index] = nullptr;
  }
  current_ = nullptr;
}

Session& Session::current() {
  if (!current_) {
    std::fputs("quenzar: platform call made with no session running\n", stderr);
    std::abort();
  }
  return *current_;
}

std::size_t Session::nextPartIndex() {
  static std::size_t next = 0;
  return next++;
}

}  // namespace win16
