// The per-window records of the system's own control classes, kept by the session and found by
// window handle. A record is made at WM_NCCREATE and dropped at WM_NCDESTROY.
#pragma once

#include <map>
#include <memory>

#include "kernel/session.h"
#include "win16/types.h"

namespace win16 {

template <class Record>
class ControlRecords final : public SessionPart {
 public:
  explicit ControlRecords(Session&) {}

  Record* find(HWND h) const {
    const auto it = records_.find(h.value());
    return it == records_.end() ? nullptr : it->second.get();
  }
  Record& make(HWND h) {
    auto& slot = records_[h.value()];
    slot = std::make_unique<Record>();
    return *slot;
  }
  void forget(HWND h) { records_.erase(h.value()); }

 private:
  std::map<WORD, std::unique_ptr<Record>> records_;
};

template <class Record>
Record* recordOf(HWND h) {
  return Session::current().part<ControlRecords<Record>>().find(h);
}
template <class Record>
Record& makeRecord(HWND h) {
  return Session::current().part<ControlRecords<Record>>().make(h);
}
template <class Record>
void forgetRecord(HWND h) {
  Session::current().part<ControlRecords<Record>>().forget(h);
}

}  // namespace win16
