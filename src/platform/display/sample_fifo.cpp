/*
 * Keeps the queue as a ring in ring_. push() writes after the tail and wraps to index 0, while
 * pop() copies from head_, wraps, then calls drop() to advance. grow() unrolls the ring into a
 * larger linear buffer through pop(). ring_ is empty only while size_ is 0, and both modulo paths
 * are skipped then.
 */
#include "sample_fifo.h"

#include <algorithm>
#include <cstring>

namespace win16 {

void SampleFifo::grow(std::size_t needed) {
  // Growing at least doubles the buffer, so a steady stream of pushes reallocates only a
  // logarithmic number of times.
  std::vector<std::byte> larger(std::max(needed, ring_.size() * 2));
  const std::size_t moved = pop(larger);
  ring_ = std::move(larger);
  head_ = 0;
  size_ = moved;
}

void SampleFifo::push(std::span<const std::byte> bytes) {
  if (bytes.empty()) return;
  if (size_ + bytes.size() > ring_.size()) grow(size_ + bytes.size());
  const std::size_t tail = (head_ + size_) % ring_.size();
  // For example, with a ring of 8, head_ 6 and size_ 1, tail is 7. Pushing 3 bytes puts 1 byte at
  // index 7 and 2 at index 0.
  const std::size_t first = std::min(bytes.size(), ring_.size() - tail);
  std::memcpy(ring_.data() + tail, bytes.data(), first);
  std::memcpy(ring_.data(), bytes.data() + first, bytes.size() - first);
  size_ += bytes.size();
}

std::size_t SampleFifo::pop(std::span<std::byte> out) {
  const std::size_t count = std::min(out.size(), size_);
  if (count == 0) return 0;
  const std::size_t first = std::min(count, ring_.size() - head_);
  std::memcpy(out.data(), ring_.data() + head_, first);
  std::memcpy(out.data() + first, ring_.data(), count - first);
  drop(count);
  return count;
}

std::size_t SampleFifo::drop(std::size_t count) {
  count = std::min(count, size_);
  size_ -= count;
  // Resetting head_ to 0 once the queue is empty keeps later writes unwrapped.
  head_ = size_ == 0 ? 0 : (head_ + count) % ring_.size();
  return count;
}

}  // namespace win16
