/*
 * Keeps each window's record in a local-heap block whose handle sits in window long 0. Creation
 * allocates a zeroed, moveable block, locks it, constructs the record there and stores the handle.
 * The lookup turns the stored handle back into the record's address. Release clears the window
 * long before unlocking and freeing the block. DefaultProcessing chooses the MDI or plain default
 * procedure from the record's flag.
 */
#include "media_window_data.h"

#include <new>

#include "win16/kernel.h"
#include "win16/user.h"

using namespace win16;

namespace {

// Only the low word of the long is read as the handle.
HLOCAL RecordHandle(HWND window) { return HLOCAL(LOWORD(static_cast<DWORD>(GetWindowLong(window, 0)))); }

}  // namespace

MediaWindowData* CreateMediaWindowData(HWND window) {
  const HLOCAL handle = LocalAlloc(LHND, sizeof(MediaWindowData));
  if (!handle) return nullptr;
  // The block stays locked for the window's life, so its address holds across nested messages.
  void* memory = LocalLock(handle);
  if (!memory) {
    LocalFree(handle);
    return nullptr;
  }
  // The record is built in the locked block itself, with every field value-initialised.
  auto* data = new (memory) MediaWindowData{};
  data->window = window;
  SetWindowLong(window, 0, handle.value());
  return data;
}

MediaWindowData* MediaWindowDataOf(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return nullptr;
  void* memory = LocalLock(handle);
  // The lock and unlock pair here leaves the lock count where creation left it.
  LocalUnlock(handle);
  return static_cast<MediaWindowData*>(memory);
}

void ReleaseMediaWindowData(HWND window) {
  const HLOCAL handle = RecordHandle(window);
  if (!handle) return;
  // The long is cleared first, so a message arriving during teardown gets nullptr instead of a
  // freed block.
  SetWindowLong(window, 0, 0);
  LocalUnlock(handle);
  LocalFree(handle);
}

LRESULT DefaultProcessing(const MediaWindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
  return data.isMdiChild ? DefMDIChildProc(data.window, message, wParam, lParam)
                         : DefWindowProc(data.window, message, wParam, lParam);
}
