// What the dialog manager keeps about each dialog window while it exists.
#pragma once

#include <functional>
#include <map>

#include "kernel/session.h"
#include "win16/user.h"

namespace win16 {

struct DialogRecord {
  DLGPROC proc = nullptr;
  HFONT font;             // the font its controls were given; none means the system font
  SIZE baseUnits{};       // what its dialog units were measured in
  bool ownsFont = false;  // made from the template, deleted with the dialog
  bool ended = false;     // EndDialog was called
  int result = 0;
  HWND lastFocus;      // the control that had the focus when the dialog was last left
  WORD defaultId = 0;  // set by DM_SETDEFID; 0 until then (the template's default button counts)
  bool hasDefaultId = false;
  // The message box's own handling of a message before the dialog manager sees it, and its
  // state, which lives on the stack of its MessageBox call.
  std::function<bool(const MSG&)> preTranslate;
  void* messageBox = nullptr;
};

class DialogManager final : public SessionPart {
 public:
  explicit DialogManager(Session&) {}
  ~DialogManager() override;

  DialogRecord* find(HWND dialog);
  DialogRecord& add(HWND dialog);
  void remove(HWND dialog);

 private:
  std::map<HWND, DialogRecord> records_;
};

inline DialogManager& dialogManager() { return Session::current().part<DialogManager>(); }
inline DialogRecord* dialogRecordOf(HWND dialog) { return dialogManager().find(dialog); }

}  // namespace win16
