/*
 * Finds, makes, grows and frees the toolbar's record through the local handle in window word 0,
 * and turns the handles of the bitmap list and label table into entry pointers. Each lookup locks
 * and unlocks at once and returns the address, so a pointer is fetched again after any resize.
 */
#include "toolbar_data.h"

#include <new>

#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

HLOCAL RecordHandle(HWND window) { return HLOCAL(GetWindowWord(window, 0)); }

UINT BlockSize(int buttonCount) {
  return static_cast<UINT>(sizeof(ToolbarData) + static_cast<std::size_t>(buttonCount) * sizeof(ToolbarButton));
}

}  // namespace

ToolbarData* CreateToolbarData(HWND window) {
  const HLOCAL handle = LocalAlloc(LHND, BlockSize(0));
  if (!handle) return nullptr;
  auto* data = new (LocalLock(handle)) ToolbarData{};
  LocalUnlock(handle);
  // Zeroed memory would make tracked 0, the first button; kNoButton marks none.
  data->tracked = kNoButton;
  SetWindowWord(window, 0, handle.value());
  return data;
}

ToolbarData* ToolbarDataOf(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return nullptr;
  void* memory = LocalLock(handle);
  LocalUnlock(handle);
  return static_cast<ToolbarData*>(memory);
}

ToolbarData* GrowToolbarData(HWND window, int buttonCount) {
  const HLOCAL handle = RecordHandle(window);
  // buttonCount is a signed 16-bit field, so more than 0x7FFF buttons cannot be counted.
  if (!handle || buttonCount > 0x7FFF) return nullptr;
  const UINT size = BlockSize(buttonCount);
  // The block only grows: one already big enough is kept as it is.
  if (LocalSize(handle) < size && !LocalReAlloc(handle, size, LMEM_MOVEABLE | LMEM_ZEROINIT)) return nullptr;
  return ToolbarDataOf(window);
}

void ReleaseToolbarData(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return;
  // The word is cleared first, so ToolbarDataOf answers nullptr from then on.
  SetWindowWord(window, 0, 0);
  LocalFree(handle);
}

BitmapEntry* BitmapEntries(const ToolbarData& toolbar) {
  if (!toolbar.bitmaps) return nullptr;
  void* memory = LocalLock(toolbar.bitmaps);
  LocalUnlock(toolbar.bitmaps);
  return static_cast<BitmapEntry*>(memory);
}

LabelRef* LabelRefs(const ToolbarData& toolbar) {
  if (!toolbar.labels) return nullptr;
  void* memory = LocalLock(toolbar.labels);
  LocalUnlock(toolbar.labels);
  return static_cast<LabelRef*>(memory);
}

const char* LabelText(const ToolbarData& toolbar, int index) {
  if (index < 0 || index >= toolbar.labelCount) return nullptr;
  const LabelRef& ref = LabelRefs(toolbar)[index];
  const char* block = static_cast<const char*>(LocalLock(ref.block));
  LocalUnlock(ref.block);
  // offset is the label's start within its block.
  return block ? block + ref.offset : nullptr;
}

void DropStripCache(ToolbarData& toolbar) {
  if (toolbar.stripCache) DeleteObject(toolbar.stripCache);
  toolbar.stripCache = HBITMAP{};
}
