// The clipboard: one set of data blocks by format, changed only by the window that has it open.
// Its text is shared with the host's clipboard where the display has one.
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "display/display.h"
#include "kernel/session.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace win16 {

namespace {

// The most text taken over from the host's clipboard.
constexpr std::size_t kLargestHostText = 0xFFFF;

class Clipboard final : public SessionPart {
 public:
  explicit Clipboard(Session&) {}
  bool open = false;
  HWND openedBy;
  HWND owner;
  std::map<UINT, HGLOBAL> data;
  std::string sharedText;  // the text last given to or taken from the host

  void clear() {
    for (const auto& [format, block] : data) GlobalFree(block);
    data.clear();
  }
};

Clipboard& clipboard() { return Session::current().part<Clipboard>(); }

std::string blockText(HGLOBAL block) {
  std::string text;
  if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
    text.assign(p, strnlen(p, GlobalSize(block)));
    GlobalUnlock(block);
  }
  return text;
}

HGLOBAL textBlock(const std::string& text) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(text.size() + 1));
  if (auto* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return block;
}

// Text the host's clipboard took from another program since, if any.
std::optional<std::string> newHostText(const Clipboard& c) {
  std::optional<std::string> host = display().backend().hostClipboardText();
  if (!host || host->empty()) return std::nullopt;
  if (host->size() > kLargestHostText) host->resize(kLargestHostText);
  if (*host == c.sharedText) return std::nullopt;
  return host;
}

// Another program's copy on the host replaces what the clipboard held.
void takeHostText(Clipboard& c) {
  const std::optional<std::string> host = newHostText(c);
  if (!host) return;
  const HGLOBAL block = textBlock(*host);
  if (!block) return;
  c.clear();
  c.owner = HWND{};
  c.data[CF_TEXT] = block;
  c.sharedText = *host;
}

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
  if (format == CF_TEXT) {
    c.sharedText = blockText(data);
    display().backend().setHostClipboardText(c.sharedText);
  }
  return data;
}

HGLOBAL GetClipboardData(UINT format) {
  Clipboard& c = clipboard();
  if (!c.open) return HGLOBAL{};
  if (format == CF_TEXT) takeHostText(c);
  const auto it = c.data.find(format);
  return it == c.data.end() ? HGLOBAL{} : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const Clipboard& c = clipboard();
  if (format == CF_TEXT && newHostText(c)) return TRUE;
  return c.data.count(format) ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return clipboard().owner; }

}  // namespace win16
