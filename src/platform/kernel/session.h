// The running platform: the one place that owns every subsystem's state for the life of a
// session. The Windows-style entry points reach it through Session::current().
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "clock.h"

namespace win16 {

struct SessionOptions {
  int screenWidth = 800;
  int screenHeight = 600;
  int screenBits = 24;
  Clock::Mode clockMode = Clock::Mode::Virtual;
  // Where the Windows directory lives; empty means the per-user default.
  std::string windowsDirectory;
};

// One subsystem's state (kernel, window manager, GDI, MCI, ...), made on first use.
class SessionPart {
 public:
  virtual ~SessionPart() = default;
};

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The running session; there is exactly one while the platform is in use.
  static Session& current();
  static bool exists() { return current_ != nullptr; }

  const SessionOptions& options() const { return options_; }
  Clock& clock() { return clock_; }

  // The state of one subsystem, made with `Part(Session&)` on first use. Parts are destroyed in
  // the reverse of the order they were made, so a part may use the parts it used while starting.
  template <class Part>
  Part& part() {
    const std::size_t index = partIndex<Part>();
    if (index >= parts_.size()) parts_.resize(index + 1, nullptr);
    if (!parts_[index]) {
      auto made = std::make_unique<Part>(*this);
      parts_[index] = made.get();
      order_.push_back({index, std::move(made)});
    }
    return *static_cast<Part*>(parts_[index]);
  }

 private:
  static std::size_t nextPartIndex();
  template <class Part>
  static std::size_t partIndex() {
    static const std::size_t index = nextPartIndex();
    return index;
  }

  static Session* current_;
  SessionOptions options_;
  Clock clock_;
  std::vector<SessionPart*> parts_;
  struct Made {
    std::size_t index;
    std::unique_ptr<SessionPart> part;
  };
  std::vector<Made> order_;
};

}  // namespace win16
