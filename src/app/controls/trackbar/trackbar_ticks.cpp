/*
 * Keeps tick positions in a movable local block of 32-bit entries, tickCount long. MakeAutoTicks
 * creates the block, AddTick grows it one entry at a time, and ClearTicks frees it.
 */
#include "trackbar_ticks.h"

#include "win16/kernel.h"

using namespace win16;

namespace {

constexpr std::int32_t kMostAutoTicks = 16383;

std::int32_t* Entries(const TrackbarData& t) {
  if (!t.ticks) return nullptr;
  void* memory = LocalLock(t.ticks);
  LocalUnlock(t.ticks);
  return static_cast<std::int32_t*>(memory);
}

}  // namespace

void ClearTicks(TrackbarData& t) {
  if (t.ticks) LocalFree(t.ticks);
  t.ticks = HLOCAL{};
  t.tickCount = 0;
}

void MakeAutoTicks(TrackbarData& t) {
  ClearTicks(t);
  // Counted in 64 bits so a range spanning all of int32 cannot overflow; min 0 and max 10 give 9
  // ticks, 1 to 9.
  const std::int64_t n = static_cast<std::int64_t>(t.rangeMax) - t.rangeMin - 1;
  if (n < 1 || n > kMostAutoTicks) return;
  t.ticks = LocalAlloc(LHND, static_cast<UINT>(n * sizeof(std::int32_t)));
  if (!t.ticks) return;
  std::int32_t* entries = Entries(t);
  for (std::int32_t k = 0; k < n; ++k) entries[k] = t.rangeMin + 1 + k;
  t.tickCount = static_cast<std::int16_t>(n);
}

bool AddTick(TrackbarData& t, std::int32_t position) {
  // tickCount is 16-bit, so 0x7FFF is the most it can hold.
  if (t.tickCount == 0x7FFF) return false;
  const UINT size = static_cast<UINT>((t.tickCount + 1) * sizeof(std::int32_t));
  const HLOCAL table = t.ticks ? LocalReAlloc(t.ticks, size, LMEM_MOVEABLE | LMEM_ZEROINIT) : LocalAlloc(LHND, size);
  // On failure the old table and count stay as they were.
  if (!table) return false;
  t.ticks = table;
  Entries(t)[t.tickCount] = position;
  ++t.tickCount;
  return true;
}

bool TickAt(const TrackbarData& t, int index, std::int32_t& position) {
  if (!t.ticks || index < 0 || index >= t.tickCount) return false;
  position = Entries(t)[index];
  return true;
}

const std::int32_t* TickArray(const TrackbarData& t) { return Entries(t); }
