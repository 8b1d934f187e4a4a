// Global and local memory: blocks addressed by 16-bit handles. A block never moves while it is
// locked, so a locked address stays valid until the block is unlocked, resized or freed.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "win16/types.h"

namespace win16 {

class MemoryBlock {
 public:
  // nullptr when the host has no memory for it. The storage reads as zero.
  static std::unique_ptr<MemoryBlock> make(std::size_t bytes, std::size_t granularity, bool moveable);

  std::byte* data() { return storage_.get(); }
  std::size_t size() const { return size_; }
  bool moveable() const { return moveable_; }
  bool discardable() const { return discardable_; }
  bool discarded() const { return !storage_; }
  unsigned lockCount() const { return lockCount_; }

  void setMoveable(bool moveable) { moveable_ = moveable; }
  void setDiscardable(bool discardable) { discardable_ = discardable; }
  std::byte* lock();
  bool unlock();  // answers whether it is still locked
  // Changes the size, keeping the contents; new bytes read as zero. May move the storage only
  // when `mayMove`. False (and nothing changed) when that is not possible.
  bool resize(std::size_t bytes, bool mayMove);
  void discard();

 private:
  struct Free {
    void operator()(std::byte* p) const { std::free(p); }
  };
  MemoryBlock(std::size_t granularity, bool moveable) : granularity_(granularity), moveable_(moveable) {}
  std::size_t roundUp(std::size_t bytes) const;

  std::unique_ptr<std::byte[], Free> storage_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t granularity_;
  bool moveable_;
  bool discardable_ = false;
  unsigned lockCount_ = 0;
};

// One heap: the global heap or the local heap. The two differ in their handle type and in the
// flag bit that marks a discardable block.
template <class H>
class Heap {
 public:
  Heap(std::size_t granularity, UINT discardableFlag) : granularity_(granularity), discardableFlag_(discardableFlag) {}

  H alloc(UINT flags, std::size_t bytes, std::size_t limit);
  H realloc(H h, std::size_t bytes, UINT flags, std::size_t limit);
  void* lock(H h);
  bool unlock(H h);
  H free(H h);
  std::size_t size(H h) const;
  UINT flags(H h) const;
  std::size_t count() const { return blocks_.size(); }

 private:
  HandleTable<MemoryBlock, H> blocks_;
  std::size_t granularity_;
  UINT discardableFlag_;
};

class Memory final : public SessionPart {
 public:
  static constexpr std::size_t kGlobalGranularity = 32;
  static constexpr std::size_t kLocalGranularity = 4;
  static constexpr std::size_t kDefaultLimit = std::size_t{1} << 30;

  explicit Memory(Session&);

  Heap<HGLOBAL>& global() { return global_; }
  Heap<HLOCAL>& local() { return local_; }

  // The largest block either heap hands out; larger requests fail as if memory had run out.
  std::size_t allocationLimit() const { return limit_; }
  void setAllocationLimit(std::size_t bytes) { limit_ = bytes; }

 private:
  Heap<HGLOBAL> global_;
  Heap<HLOCAL> local_;
  std::size_t limit_ = kDefaultLimit;
};

inline Memory& memory() { return Session::current().part<Memory>(); }

}  // namespace win16
