/*
 * Checks the kernel's global and local memory calls against the behaviour the program depends on:
 * block sizes rounded up to 16 bytes, zero-filling of the whole rounded block, lock counts, failed
 * allocations that answer zero without throwing, and resizing that keeps or moves a block by its
 * lock state and flags. It also covers zero-sized moveable blocks, which read as discarded, and
 * shows that global and local handles come from separate tables. memory().setAllocationLimit caps
 * what later allocations may take in the test that sets it.
 */
#include "kernel/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform_test.h"
#include "win16/kernel.h"

using namespace win16;

namespace {

class MemoryTest : public quenzar::testing::PlatformTest {};

// True when all n bytes from p are zero; n = 0 gives true.
bool allZero(const void* p, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

TEST_F(MemoryTest, GlobalSizeRoundsUpAndZeroInitFillsTheWholeBlock) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 41);
  ASSERT_TRUE(h);
  const DWORD size = GlobalSize(h);
  EXPECT_GE(size, 41u);
  // A 41-byte request rounds up to a multiple of 16, and GMEM_ZEROINIT must clear the whole
  // rounded block, not only the 41 bytes asked for.
  EXPECT_EQ(size % 16, 0u);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(allZero(p, size));
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 1u);
  // GlobalUnlock answers FALSE once the lock count falls to zero. GlobalFree answers zero on
  // success and hands the handle back on failure, as the second free shows.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalFree(h));
  EXPECT_EQ(GlobalSize(h), 0u) << "a freed handle names nothing";
  EXPECT_EQ(GlobalFree(h), h) << "freeing twice fails";
}

TEST_F(MemoryTest, FailedAllocationAnswersZeroWithoutThrowing) {
  memory().setAllocationLimit(1024);
  // With the limit at 1024 bytes, 1025 and 4096 both fail, while 100 rounds up to 128 and fits.
  EXPECT_FALSE(GlobalAlloc(GHND, 1025));
  EXPECT_FALSE(LocalAlloc(LHND, 4096));
  const HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_TRUE(h);
  EXPECT_FALSE(GlobalReAlloc(h, 5000, GMEM_MOVEABLE));
  EXPECT_EQ(GlobalSize(h), 128u) << "a failed resize leaves the block as it was";
  EXPECT_FALSE(GlobalAlloc(GMEM_FIXED, 0)) << "a zero-sized fixed block cannot exist";
  GlobalFree(h);
}

TEST_F(MemoryTest, ReAllocKeepsContentsZeroesNewBytesAndKeepsALockedBlockInPlace) {
  const HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 8);
  auto* p = static_cast<char*>(LocalLock(h));
  std::memcpy(p, "abcdefgh", 8);
  // Locked and not allowed to move: growing beyond the block fails, shrinking works in place.
  EXPECT_FALSE(LocalReAlloc(h, 4096, LMEM_ZEROINIT));
  EXPECT_EQ(LocalReAlloc(h, 4, LMEM_ZEROINIT), h);
  EXPECT_EQ(LocalLock(h), p);
  // The second LocalLock raised the count to two, so this unlock leaves one lock and answers TRUE.
  EXPECT_TRUE(LocalUnlock(h)) << "still locked once";
  LocalUnlock(h);
  // Unlocked: it may move; the kept bytes survive and the rest read as zero, including the
  // bytes cut off by the shrink.
  ASSERT_EQ(LocalReAlloc(h, 4096, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  EXPECT_GE(LocalSize(h), 4096u);
  auto* q = static_cast<char*>(LocalLock(h));
  EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
  EXPECT_TRUE(allZero(q + 4, LocalSize(h) - 4));
  LocalUnlock(h);
  EXPECT_FALSE(LocalFree(h));
}

TEST_F(MemoryTest, ZeroSizedMoveableBlocksAreDiscardedAndComeBackOnReAlloc) {
  // A zero-sized moveable block has a handle but no memory: it reads as discarded and cannot be
  // locked until a ReAlloc gives it bytes.
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_TRUE(h);
  EXPECT_TRUE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(h), nullptr);
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
  EXPECT_FALSE(GlobalFlags(h) & GMEM_DISCARDED);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(MemoryTest, GlobalAndLocalHandlesAreSeparateTables) {
  const HGLOBAL g = GlobalAlloc(GPTR, 16);
  const HLOCAL l = LocalAlloc(LPTR, 16);
  EXPECT_NE(GlobalLock(g), LocalLock(l));
  EXPECT_FALSE(GlobalFree(g));
  EXPECT_NE(LocalLock(l), nullptr) << "freeing a global block leaves local blocks alone";
  LocalFree(l);
}

}  // namespace
