// A first-in first-out queue of sample bytes that reuses its storage as a ring, so a stream that
// is kept topped up stops allocating once it has reached its working size. Not thread-safe: a
// stream shared with an audio thread guards it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace win16 {

class SampleFifo {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void push(std::span<const std::byte> bytes);
  // Moves up to out.size() bytes from the front into `out`; answers how many.
  std::size_t pop(std::span<std::byte> out);
  // Drops up to `count` bytes from the front; answers how many.
  std::size_t drop(std::size_t count);
  void clear() {
    head_ = 0;
    size_ = 0;
  }

 private:
  void grow(std::size_t needed);

  std::vector<std::byte> ring_;
  std::size_t head_ = 0;  // index of the oldest byte
  std::size_t size_ = 0;
};

}  // namespace win16
