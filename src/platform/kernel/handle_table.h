// A table of objects addressed by 16-bit handles. Handles are handed out round-robin so a freed
// handle is not reused at once, which keeps stale handles from silently naming a new object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "win16/types.h"

namespace win16 {

template <class Object, class H>
class HandleTable {
 public:
  static constexpr std::size_t kCapacity = 0xFFFF;  // handle 0 is never used

  // Takes ownership; answers the new handle, or none when every handle is in use.
  H insert(std::unique_ptr<Object> object) {
    if (!object || count_ == kCapacity) return H{};
    if (slots_.empty()) slots_.resize(1);
    for (std::size_t tries = 0; tries < kCapacity; ++tries) {
      next_ = next_ % kCapacity + 1;
      if (next_ >= slots_.size()) slots_.resize(std::min<std::size_t>(kCapacity + 1, next_ * 2));
      if (!slots_[next_]) {
        slots_[next_] = std::move(object);
        ++count_;
        return H(static_cast<WORD>(next_));
      }
    }
    return H{};
  }

  template <class... Args>
  H emplace(Args&&... args) {
    return insert(std::make_unique<Object>(std::forward<Args>(args)...));
  }

  Object* find(H h) const {
    const std::size_t i = h.value();
    return i != 0 && i < slots_.size() ? slots_[i].get() : nullptr;
  }

  // Removes the object and hands it back, so its destructor can run after the table is consistent.
  std::unique_ptr<Object> release(H h) {
    const std::size_t i = h.value();
    if (i == 0 || i >= slots_.size() || !slots_[i]) return nullptr;
    --count_;
    return std::move(slots_[i]);
  }

  bool erase(H h) { return release(h) != nullptr; }
  std::size_t size() const { return count_; }

  template <class F>
  void forEach(F&& f) const {
    for (std::size_t i = 1; i < slots_.size(); ++i)
      if (slots_[i]) f(H(static_cast<WORD>(i)), *slots_[i]);
  }

 private:
  std::vector<std::unique_ptr<Object>> slots_;
  std::size_t next_ = 0;
  std::size_t count_ = 0;
};

}  // namespace win16
