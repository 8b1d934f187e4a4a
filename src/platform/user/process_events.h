// Started processes as an event source of the loop: their ends are delivered as TOOLHELP
// notifications, and virtual time waits while any of them runs.
#pragma once

#include "event_source.h"
#include "kernel/session.h"

namespace win16 {

class ProcessEvents final : public EventSource {
 public:
  explicit ProcessEvents(Session& session) : session_(session) {}
  bool holdsVirtualTime() const override;
  void waitReal(Millis maxWait) override;
  bool dispatchDue(Millis now) override;

 private:
  Session& session_;
};

}  // namespace win16
