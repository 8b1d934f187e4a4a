/*
 * Implements the global and local heaps. Each entry point finds the session's Memory part and
 * forwards to the matching Heap, which looks the handle up in its HandleTable and works on the
 * MemoryBlock found there. A block holds zero-filled storage rounded up to its heap's granularity.
 * A block with no storage counts as discarded, and resizing can give it storage again.
 */
#include "kernel/memory.h"

#include <cstring>
#include <new>

#include "win16/kernel.h"

namespace win16 {

// ----- MemoryBlock

std::unique_ptr<MemoryBlock> MemoryBlock::make(std::size_t bytes, std::size_t granularity, bool moveable) {
  std::unique_ptr<MemoryBlock> block(new (std::nothrow) MemoryBlock(granularity, moveable));
  if (!block) return nullptr;
  // A zero-byte request yields a block with no storage, so discarded() reads true from the start.
  if (bytes == 0) return block;  // made discarded, as a zero-sized moveable block is
  if (!block->resize(bytes, true)) return nullptr;
  return block;
}

std::size_t MemoryBlock::roundUp(std::size_t bytes) const {
  // For example, 40 bytes at granularity 32 gives 64. Near the top of size_t the sum wraps and the
  // result is smaller than the request, which resize checks for.
  return (bytes + granularity_ - 1) / granularity_ * granularity_;
}

std::byte* MemoryBlock::lock() {
  if (!storage_) return nullptr;
  // Only moveable blocks count locks, and the count stops at 0xFF so it fits the byte
  // GMEM_LOCKCOUNT masks; a fixed block always reads as unlocked.
  if (moveable_ && lockCount_ < 0xFF) ++lockCount_;
  return storage_.get();
}

bool MemoryBlock::unlock() {
  if (lockCount_ == 0) return false;
  return --lockCount_ != 0;
}

bool MemoryBlock::resize(std::size_t bytes, bool mayMove) {
  const std::size_t rounded = roundUp(bytes);
  if (rounded < bytes) return false;  // overflow
  // Shrinking, or growing back within storage already held, keeps the address. With granularity
  // 32, a 64-byte block shrunk to 10 bytes gets size 32, with bytes 10 to 63 zeroed.
  if (storage_ && rounded <= capacity_) {
    // Bytes past the new end read as zero again, in case the block grows back over them.
    if (bytes < size_) std::memset(storage_.get() + bytes, 0, size_ - bytes);
    size_ = rounded;
    return true;
  }
  if (storage_ && !mayMove) return false;
  // calloc gives the zero fill for the new tail. Replacing storage_ frees the old buffer, so an
  // address handed out by lock() no longer points into the block.
  std::unique_ptr<std::byte[], Free> grown(static_cast<std::byte*>(std::calloc(rounded, 1)));
  if (!grown) return false;
  if (storage_) std::memcpy(grown.get(), storage_.get(), size_);
  storage_ = std::move(grown);
  capacity_ = rounded;
  size_ = rounded;
  return true;
}

void MemoryBlock::discard() {
  storage_.reset();
  capacity_ = 0;
  size_ = 0;
}

// ----- Heap

template <class H>
H Heap<H>::alloc(UINT flags, std::size_t bytes, std::size_t limit) {
  const bool moveable = (flags & GMEM_MOVEABLE) != 0;
  // Zero bytes is allowed only for a moveable block, which then starts out discarded.
  if (bytes > limit || (bytes == 0 && !moveable)) return H{};
  auto block = MemoryBlock::make(bytes, granularity_, moveable);
  if (!block) return H{};
  block->setDiscardable((flags & discardableFlag_) != 0);
  try {
    // Growing the handle table's vector can throw; that becomes a null handle.
    return blocks_.insert(std::move(block));
  } catch (const std::bad_alloc&) {  // the handle table could not grow
    return H{};
  }
}

template <class H>
H Heap<H>::realloc(H h, std::size_t bytes, UINT flags, std::size_t limit) {
  MemoryBlock* block = blocks_.find(h);
  if (!block) return H{};
  // GMEM_MODIFY changes only the flags and ignores the size. It can make a block moveable but
  // never fixed, and it sets or clears discardable.
  if (flags & GMEM_MODIFY) {
    if (flags & GMEM_MOVEABLE) block->setMoveable(true);
    block->setDiscardable((flags & discardableFlag_) != 0);
    return h;
  }
  if (bytes > limit) return H{};
  // Moving is allowed for an unlocked moveable block, or when the caller says it may move.
  const bool mayMove = (block->moveable() && block->lockCount() == 0) || (flags & GMEM_MOVEABLE);
  // Size zero discards the storage but keeps the handle, and only for an unlocked moveable block.
  if (bytes == 0) {
    if (!block->moveable() || block->lockCount() != 0) return H{};
    block->discard();
    return h;
  }
  return block->resize(bytes, mayMove) ? h : H{};
}

template <class H>
void* Heap<H>::lock(H h) {
  MemoryBlock* block = blocks_.find(h);
  return block ? block->lock() : nullptr;
}

template <class H>
bool Heap<H>::unlock(H h) {
  MemoryBlock* block = blocks_.find(h);
  return block && block->unlock();
}

template <class H>
H Heap<H>::free(H h) {
  // A null handle means success; the same handle comes back when it names no block.
  return blocks_.erase(h) ? H{} : h;
}

template <class H>
std::size_t Heap<H>::size(H h) const {
  const MemoryBlock* block = blocks_.find(h);
  return block ? block->size() : 0;
}

template <class H>
UINT Heap<H>::flags(H h) const {
  const MemoryBlock* block = blocks_.find(h);
  if (!block) return 0;
  UINT result = block->lockCount() & GMEM_LOCKCOUNT;
  if (block->discardable()) result |= discardableFlag_;
  if (block->discarded()) result |= GMEM_DISCARDED;
  return result;
}

template class Heap<HGLOBAL>;
template class Heap<HLOCAL>;

Memory::Memory(Session&) : global_(kGlobalGranularity, GMEM_DISCARDABLE), local_(kLocalGranularity, LMEM_DISCARDABLE) {}

// ----- Entry points

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  return memory().global().alloc(flags, bytes, memory().allocationLimit());
}
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  return memory().global().realloc(mem, bytes, flags, memory().allocationLimit());
}
void* GlobalLock(HGLOBAL mem) { return memory().global().lock(mem); }
BOOL GlobalUnlock(HGLOBAL mem) { return memory().global().unlock(mem) ? TRUE : FALSE; }
HGLOBAL GlobalFree(HGLOBAL mem) { return memory().global().free(mem); }
DWORD GlobalSize(HGLOBAL mem) { return static_cast<DWORD>(memory().global().size(mem)); }
UINT GlobalFlags(HGLOBAL mem) { return memory().global().flags(mem); }

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return memory().local().alloc(flags, bytes, memory().allocationLimit()); }
HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags) {
  return memory().local().realloc(mem, bytes, flags, memory().allocationLimit());
}
void* LocalLock(HLOCAL mem) { return memory().local().lock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return memory().local().unlock(mem) ? TRUE : FALSE; }
HLOCAL LocalFree(HLOCAL mem) { return memory().local().free(mem); }
UINT LocalSize(HLOCAL mem) { return static_cast<UINT>(memory().local().size(mem)); }
UINT LocalFlags(HLOCAL mem) { return memory().local().flags(mem); }

}  // namespace win16
