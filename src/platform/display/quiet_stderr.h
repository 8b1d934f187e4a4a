// Sends the process's standard error to /dev/null while it lives, for host libraries that print
// diagnostics of their own: ALSA prints "ALSA lib ..." lines while SDL looks for a sound card.
#pragma once

namespace win16 {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the real standard error, put back at the end
};

}  // namespace win16
