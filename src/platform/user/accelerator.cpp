// Accelerator tables: LoadAccelerators from an ACCEL array resource, and TranslateAccelerator.
#include <cctype>
#include <cstring>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "menu.h"
#include "win16/kernel.h"
#include "window_ops.h"

namespace win16 {

namespace {

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

class AcceleratorTables final : public SessionPart {
 public:
  explicit AcceleratorTables(Session&) {}
  HandleTable<AcceleratorTable, HACCEL> tables;
};

AcceleratorTables& acceleratorTables() { return Session::current().part<AcceleratorTables>(); }

bool down(int vk) { return GetKeyState(vk) < 0; }

bool matches(const ACCEL& a, const MSG& m) {
  const bool keyMessage = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  const bool charMessage = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (!keyMessage || (m.wParam & 0xFF) != (a.key & 0xFF)) return false;
    return down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) && down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) &&
           down(VK_MENU) == ((a.fVirt & FALT) != 0);
  }
  // A character accelerator: the character itself, Alt as the entry asks.
  return charMessage && m.wParam == a.key && down(VK_MENU) == ((a.fVirt & FALT) != 0);
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  if (!name) return HACCEL{};
  const HRSRC res = FindResource(instance, name, RT_ACCELERATOR);
  const std::span<const std::byte> bytes = ResourceBytes(instance, res);
  if (bytes.empty() || bytes.size() % sizeof(ACCEL) != 0) return HACCEL{};
  auto table = std::make_unique<AcceleratorTable>();
  for (std::size_t at = 0; at < bytes.size(); at += sizeof(ACCEL)) {
    ACCEL a;
    std::memcpy(&a, bytes.data() + at, sizeof a);
    table->entries.push_back(a);
    if (a.fVirt & FENDOFTABLE) break;
  }
  return acceleratorTables().tables.insert(std::move(table));
}

int TranslateAccelerator(HWND hwnd, HACCEL handle, const MSG* msg) {
  const AcceleratorTable* table = acceleratorTables().tables.find(handle);
  if (!table || !msg || !windowOf(hwnd)) return 0;
  // No accelerators while a menu is open: its keys belong to the menu.
  if (menuSystem().tracker) return 0;
  for (const ACCEL& a : table->entries) {
    if (!matches(a, *msg)) continue;
    const HMENU menu = GetMenu(hwnd);
    // A command that the menu shows grayed is not carried out, as if chosen there.
    const UINT state = menu ? GetMenuState(menu, a.cmd, MF_BYCOMMAND) : static_cast<UINT>(-1);
    if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    if (!(a.fVirt & FNOINVERT) && menu) sendTo(hwnd, WM_INITMENU, menu.param(), 0);
    sendTo(hwnd, WM_COMMAND, a.cmd, MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}

}  // namespace win16
