// The clipboard: one set of data blocks by format, changed only by the window that has it open.
#include <map>

#include "kernel/session.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace win16 {

namespace {

class Clipboard final : public SessionPart {
 public:
  explicit Clipboard(Session&) {}
  bool open = false;
  HWND openedBy;
  HWND owner;
  std::map<UINT, HGLOBAL> data;

  void clear() {
    for (const auto& [format, block] : data) GlobalFree(block);
    data.clear();
  }
};

Clipboard& clipboard() { return Session::current().part<Clipboard>(); }

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = clipboard();
  if (c.open) return FALSE;
  c.open = true;
  c.openedBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  c.open = false;
  c.openedBy = HWND{};
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = clipboard();
  if (!c.open) return FALSE;
  c.clear();
  c.owner = c.openedBy;
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  Clipboard& c = clipboard();
  if (!c.open || !data || format == 0) return HGLOBAL{};
  auto [it, added] = c.data.try_emplace(format, data);
  if (!added && it->second != data) {
    GlobalFree(it->second);
    it->second = data;
  }
  return data;
}

HGLOBAL GetClipboardData(UINT format) {
  const Clipboard& c = clipboard();
  if (!c.open) return HGLOBAL{};
  const auto it = c.data.find(format);
  return it == c.data.end() ? HGLOBAL{} : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) { return clipboard().data.count(format) ? TRUE : FALSE; }

HWND GetClipboardOwner() { return clipboard().owner; }

}  // namespace win16
