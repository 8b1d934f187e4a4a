/*
 * Keeps one DialogRecord per dialog handle in a map. add creates a record or returns the existing
 * one, and both remove and the destructor delete a font the record owns.
 */
#include "dialog_manager.h"

#include "win16/gdi.h"

namespace win16 {

DialogManager::~DialogManager() {
  for (auto& [h, r] : records_)
    if (r.ownsFont) DeleteObject(r.font);
}

DialogRecord* DialogManager::find(HWND dialog) {
  const auto it = records_.find(dialog);
  return it == records_.end() ? nullptr : &it->second;
}

DialogRecord& DialogManager::add(HWND dialog) { return records_[dialog]; }

void DialogManager::remove(HWND dialog) {
  const auto it = records_.find(dialog);
  if (it == records_.end()) return;
  if (it->second.ownsFont) DeleteObject(it->second.font);
  records_.erase(it);
}

}  // namespace win16
