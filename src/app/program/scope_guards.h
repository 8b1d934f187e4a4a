// Guards for what the program changes for a while and must put back: a locked global block, an
// object selected into a DC, a DC's saved state. Each puts back in its destructor, so an early
// return cannot forget to.
#pragma once

#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/types.h"

// A global block, locked while this is in scope; data() is null when the lock failed.
class LockedBlock {
 public:
  explicit LockedBlock(win16::HGLOBAL block) : block_(block), data_(win16::GlobalLock(block)) {}
  ~LockedBlock() {
    if (data_) win16::GlobalUnlock(block_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  void* data() const { return data_; }

 private:
  win16::HGLOBAL block_;
  void* data_;
};

// An object selected into a DC while this is in scope; the one it replaced goes back after.
// Selecting a null object changes nothing and puts nothing back.
class SelectedObject {
 public:
  SelectedObject(win16::HDC dc, win16::HGDIOBJ object)
      : dc_(dc), previous_(object ? win16::SelectObject(dc, object) : win16::HGDIOBJ{}) {}
  ~SelectedObject() {
    if (previous_) win16::SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  // The object the selection replaced (null when nothing was selected).
  win16::HGDIOBJ previous() const { return previous_; }

 private:
  win16::HDC dc_;
  win16::HGDIOBJ previous_;
};

// A DC's whole state (objects, colours, modes, clipping) saved while this is in scope.
class SavedDC {
 public:
  explicit SavedDC(win16::HDC dc) : dc_(dc), level_(win16::SaveDC(dc)) {}
  ~SavedDC() {
    if (level_ > 0) win16::RestoreDC(dc_, level_);
  }
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;

 private:
  win16::HDC dc_;
  int level_;
};
