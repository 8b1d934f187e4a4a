/*
 * Implements the window class that records messages for tests. A static pointer lets the shared
 * window procedure find the live recorder. Each message is logged, offered to the optional
 * handler, and otherwise passed to DefWindowProc. The query helpers filter the log by window and
 * message. The destructor clears the pointer, so windows that outlive the recorder fall straight
 * to DefWindowProc.
 */
#include "recording_window.h"

#include <algorithm>
#include <optional>

namespace quenzar::testing {

using namespace win16;

RecordingWindows* RecordingWindows::current = nullptr;

namespace {
LRESULT recorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  RecordingWindows* r = RecordingWindows::current;
  const Received got{h, m, w, l};
  // Logging happens before the handler runs, so messages sent from inside a handler appear after
  // the message that caused them.
  if (r) {
    r->log.push_back(got);
    if (r->handler)
      if (auto answer = r->handler(got)) return *answer;
  }
  return DefWindowProc(h, m, w, l);
}
}  // namespace

RecordingWindows::RecordingWindows() {
  current = this;
  WNDCLASS wc;
  wc.lpfnWndProc = recorderProc;
  // Eight extra bytes hold a word at offset 0 and a long at offset 4, as the lifecycle tests use
  // them.
  wc.cbWndExtra = 8;
  wc.lpszClassName = "Recorder";
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
  RegisterClass(&wc);
  // The second class reuses every other field and differs only in style and name.
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = "DblRecorder";
  RegisterClass(&wc);
}

RecordingWindows::~RecordingWindows() { current = nullptr; }

std::vector<UINT> RecordingWindows::messagesOf(HWND h, const std::vector<UINT>& only) const {
  std::vector<UINT> out;
  for (const Received& r : log)
    if (r.hwnd == h && (only.empty() || std::find(only.begin(), only.end(), r.message) != only.end()))
      out.push_back(r.message);
  return out;
}

std::vector<UINT> RecordingWindows::messages(const std::vector<UINT>& only) const {
  std::vector<UINT> out;
  for (const Received& r : log)
    if (std::find(only.begin(), only.end(), r.message) != only.end()) out.push_back(r.message);
  return out;
}

std::size_t RecordingWindows::count(HWND h, UINT message) const {
  return static_cast<std::size_t>(
      std::count_if(log.begin(), log.end(), [&](const Received& r) { return r.hwnd == h && r.message == message; }));
}

HWND RecordingWindows::topLevel(const char* title, DWORD style, RECT r, HWND owner) {
  // The RECT becomes position and size: {10, 10, 310, 210} gives 300 by 200 at (10, 10).
  return CreateWindow("Recorder", title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner, HMENU{},
                      HINSTANCE{}, nullptr);
}

HWND RecordingWindows::child(HWND parent, WORD id, DWORD style, RECT r) {
  // WS_CHILD is always added, and the control id travels in the menu argument.
  return CreateWindow("Recorder", "", WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                      HMENU(id), HINSTANCE{}, nullptr);
}

}  // namespace quenzar::testing
