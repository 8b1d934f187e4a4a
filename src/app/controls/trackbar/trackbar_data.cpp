/*
 * Keeps each trackbar's record in a local-heap block whose handle sits in window word 0.
 * TrackbarDataOf relies on the lock taken at creation: its own lock and unlock leave the block
 * pinned, so the pointer stays valid.
 */
#include "trackbar_data.h"

#include <new>

#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

HLOCAL RecordHandle(HWND window) { return HLOCAL(GetWindowWord(window, 0)); }

}  // namespace

TrackbarData* CreateTrackbarData(HWND window) {
  const HLOCAL handle = LocalAlloc(LHND, sizeof(TrackbarData));
  if (!handle) return nullptr;
  // Locked for the window's life: nothing resizes the record.
  void* memory = LocalLock(handle);
  if (!memory) {
    LocalFree(handle);
    return nullptr;
  }
  // Placement new builds a value-initialised record in the locked block.
  auto* data = new (memory) TrackbarData{};
  data->window = window;
  data->pressedPart = kNoPart;
  SetWindowWord(window, 0, handle.value());
  return data;
}

TrackbarData* TrackbarDataOf(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return nullptr;
  void* memory = LocalLock(handle);
  LocalUnlock(handle);
  return static_cast<TrackbarData*>(memory);
}

void ReleaseTrackbarData(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return;
  // The word is cleared before the block is freed, so later lookups find no record.
  SetWindowWord(window, 0, 0);
  LocalUnlock(handle);
  LocalFree(handle);
}
