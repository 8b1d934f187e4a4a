// The MDI client's records and what the default frame and child procedures need of them.
#pragma once

#include <map>
#include <string>

#include "kernel/session.h"
#include "window.h"

namespace win16 {

class WindowSystem;

inline constexpr const char* kMdiClientClass = "MDIClient";

struct MdiClientState {
  HMENU windowMenu;
  UINT firstChildId = 0;
  HWND active;
  HWND maximized;          // the active child while it is maximised
  std::string frameTitle;  // the frame's own title, while a maximised child's name is in it
  bool frameTitleSaved = false;
};

class MdiClients final : public SessionPart {
 public:
  explicit MdiClients(Session& session);
  std::map<HWND, MdiClientState> clients;
};

MdiClients& mdiClients();
MdiClientState* mdiStateOf(HWND client);

bool isMdiChild(const Window& w);
void registerMdiClientClass(WindowSystem& ws);

// The maximised child of the frame's MDI client, whose boxes the frame's menu bar shows.
HWND maximizedChildOfFrame(HWND frame);

// Makes `child` the active child of `client` (none: no child active).
void activateMdiChild(HWND client, HWND child);
// Shows a maximised child's title in the frame's caption, or the frame's own title.
void updateFrameTitle(HWND client);

}  // namespace win16
