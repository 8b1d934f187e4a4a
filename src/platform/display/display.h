// The session's display: headless unless a host backend was installed before first use.
#pragma once

#include <memory>

#include "display_backend.h"
#include "kernel/session.h"

namespace win16 {

class Display final : public SessionPart {
 public:
  explicit Display(Session& session);

  DisplayBackend& backend() { return *backend_; }
  Framebuffer& screen() { return backend_->screen(); }

  // Replaces the backend; the host entry does this once, before any window exists.
  void install(std::unique_ptr<DisplayBackend> backend) { backend_ = std::move(backend); }

 private:
  std::unique_ptr<DisplayBackend> backend_;
};

inline Display& display() { return Session::current().part<Display>(); }

}  // namespace win16
