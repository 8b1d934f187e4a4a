// The running platform: the one place that owns every subsystem's state for the life of a
// session. The Windows-style entry points reach it through Session::current().
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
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
  // Finding (and making) a part is safe from any thread; using one is not, unless the part says
  // so (the open-file table and the drive mapping do).
  template <class Part>
  Part& part() {
    const std::size_t index = partIndex<Part>();
    if (SessionPart* made = parts_[index].load(std::memory_order_acquire)) return *static_cast<Part*>(made);
    return static_cast<Part&>(makePart(index, &construct<Part>));
  }

 private:
  // Room for every kind of part the platform has.
  static constexpr std::size_t kMaxParts = 64;

  using PartMaker = std::unique_ptr<SessionPart> (*)(Session&);
  template <class Part>
  static std::unique_ptr<SessionPart> construct(Session& session) {
    return std::make_unique<Part>(session);
  }
  SessionPart& makePart(std::size_t index, PartMaker make);
  static std::size_t nextPartIndex();
  template <class Part>
  static std::size_t partIndex() {
    static const std::size_t index = nextPartIndex();
    return index;
  }

  static Session* current_;
  SessionOptions options_;
  Clock clock_;
  std::array<std::atomic<SessionPart*>, kMaxParts> parts_{};
  std::recursive_mutex making_;  // a part's constructor may make the parts it uses
  struct Made {
    std::size_t index;
    std::unique_ptr<SessionPart> part;
  };
  std::vector<Made> order_;
};

}  // namespace win16
