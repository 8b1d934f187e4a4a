// Dialog templates from arbitrary bytes, made into a dialog and driven by keys: any template
// either comes up or is refused (controls outside the dialog, unknown classes, odd styles and
// fonts), and nothing crashes while the dialog manager moves the focus through it.
// Input: a header (style, position and size, point size, font and caption), then the items
// (class, style, id, position and size, text), then keys, each as bytes read in turn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/headless_display.h"
#include "fuzz_support.h"
#include "win16/user.h"

namespace {

using namespace win16;

// Caps the bytes one string keeps, the items one template holds, and the messages one pump
// handles, so any input ends quickly.
constexpr std::size_t kMaxText = 64;
constexpr std::size_t kMaxItems = 24;
constexpr int kMaxMessages = 2000;
// An item's class byte and the dialog's font byte index these tables when in range; "NoSuchClass"
// makes sure an unknown class gets tried.
constexpr const char* kClasses[] = {"BUTTON", "STATIC", "#32770", "NoSuchClass"};
constexpr const char* kFonts[] = {"MS Sans Serif", "Helv", "System", "Courier", ""};
constexpr UINT kKeys[] = {VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN, VK_ESCAPE, VK_SPACE, 'A', 'B', 'S'};

// Reads fields in order from the fuzz input; past the end every read gives zero, so a short input
// still builds a whole template.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Little-endian: the first byte is the low one, so 0x34 then 0x12 gives 0x1234.
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::uint32_t dword() { return word() | (static_cast<std::uint32_t>(word()) << 16); }
  // Reads up to a NUL or the end of input, keeps at most kMaxText characters, and still consumes
  // the rest of a longer string.
  std::string text() {
    std::string s;
    while (!empty()) {
      const char c = static_cast<char>(byte());
      if (c == '\0') break;
      if (s.size() < kMaxText) s += c;
    }
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Keeps the strings the template points at.
struct Built {
  std::vector<std::string> texts;
  std::vector<DialogItemTemplate> items;
  DialogTemplate dialog;
};

const char* keep(Built& b, std::string s) {
  b.texts.push_back(std::move(s));
  return b.texts.back().c_str();
}

// Fills the template in the layout the file header gives; every string the template points at
// lives in b.texts.
void build(Reader& in, Built& b) {
  // Each keep() returns c_str() of a string in this vector, so it must never reallocate; at most
  // one font, one caption and two strings per item are stored, which is below this reserve.
  b.texts.reserve(2 * kMaxItems + 4);
  DialogTemplate& t = b.dialog;
  // Child dialogs need an owner window and are left to other tests; WS_VISIBLE is kept.
  t.style = (in.dword() | WS_POPUP) & ~WS_CHILD;
  t.x = static_cast<std::int16_t>(in.word());
  t.y = static_cast<std::int16_t>(in.word());
  t.cx = static_cast<std::int16_t>(in.word());
  t.cy = static_cast<std::int16_t>(in.word());
  t.pointSize = in.byte();
  const std::uint8_t font = in.byte();
  // Bytes 0 to 4 pick a listed font, and index 4 is the empty name; any other byte makes a font
  // name be read from the input.
  t.fontName = font < std::size(kFonts) ? kFonts[font] : keep(b, in.text());
  t.caption = keep(b, in.text());
  // Gives 0 to 24 items; the loop also stops early when input runs out.
  const std::size_t count = in.byte() % (kMaxItems + 1);
  for (std::size_t i = 0; i < count && !in.empty(); ++i) {
    DialogItemTemplate item;
    const std::uint8_t cls = in.byte();
    item.className = cls < std::size(kClasses) ? kClasses[cls] : keep(b, in.text());
    // WS_CHILD is forced on each item so it is made as a control of the dialog.
    item.style = in.dword() | WS_CHILD;
    item.id = in.word();
    item.x = static_cast<std::int16_t>(in.word());
    item.y = static_cast<std::int16_t>(in.word());
    item.cx = static_cast<std::int16_t>(in.word());
    item.cy = static_cast<std::int16_t>(in.word());
    item.text = keep(b, in.text());
    b.items.push_back(item);
  }
  // Set only after every push_back, because the vector may move its items while it grows.
  t.items = b.items.data();
  t.count = b.items.size();
}

// On WM_INITDIALOG it returns nonzero only when wParam is nonzero. OK and Cancel end the dialog
// with their id. Every WM_COMMAND counts as handled, and all other messages are left to the dialog
// manager.
BOOL fuzzDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return wParam != 0;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
    EndDialog(dialog, LOWORD(wParam));
  return message == WM_COMMAND;
}

// Drains the queue for all windows, at most kMaxMessages at a time, so messages that post more
// messages cannot loop forever. Keyboard messages go to IsDialogMessage while the dialog exists;
// everything else is translated and dispatched.
void pump(HWND dialog) {
  MSG m;
  for (int n = 0; n < kMaxMessages && PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE); ++n) {
    if (m.message == WM_QUIT) continue;
    if (!IsWindow(dialog) || !IsDialogMessage(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}

// Lays out bytes the way build() reads them: style as two words, box 10,10,190,72, point size 8,
// font byte 0, caption "Seed", item count, items, then key bytes.
std::vector<std::uint8_t> seed(std::uint32_t style, const std::vector<std::vector<std::uint8_t>>& items,
                               std::vector<std::uint8_t> keys) {
  std::vector<std::uint8_t> out;
  const auto put16 = [&](int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(static_cast<int>(style & 0xFFFF));
  put16(static_cast<int>(style >> 16));
  for (int v : {10, 10, 190, 72}) put16(v);
  out.push_back(8);
  out.push_back(0);  // "MS Sans Serif"
  for (char c : std::string("Seed")) out.push_back(static_cast<std::uint8_t>(c));
  out.push_back(0);
  out.push_back(static_cast<std::uint8_t>(items.size()));
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
  out.insert(out.end(), keys.begin(), keys.end());
  return out;
}

// One item: class byte, style as four little-endian bytes, id and the four box values as 16-bit
// words, then NUL-terminated text.
std::vector<std::uint8_t> item(std::uint8_t cls, std::uint32_t style, int id, std::vector<int> box, const char* text) {
  std::vector<std::uint8_t> out{cls};
  for (int shift : {0, 8, 16, 24}) out.push_back(static_cast<std::uint8_t>(style >> shift));
  for (int v : {id, box[0], box[1], box[2], box[3]}) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  for (const char* p = text; *p; ++p) out.push_back(static_cast<std::uint8_t>(*p));
  out.push_back(0);
  return out;
}

std::vector<quenzar::fuzz::Seed> seeds() {
  const std::uint32_t dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  const auto ok = item(0, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, IDOK, {145, 5, 40, 14}, "OK");
  const auto cancel = item(0, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, IDCANCEL, {145, 22, 40, 14}, "Cancel");
  const auto label = item(1, SS_LEFT | WS_GROUP | WS_VISIBLE, 0xFFFF, {5, 5, 40, 8}, "&Name:");
  const auto radio1 = item(0, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 200, {5, 20, 50, 10}, "&BMP");
  const auto radio2 = item(0, BS_AUTORADIOBUTTON | WS_VISIBLE, 201, {5, 30, 50, 10}, "&TGA");
  const auto check = item(0, BS_AUTO3STATE | WS_TABSTOP | WS_VISIBLE | WS_GROUP, 300, {60, 20, 50, 10}, "&Loop");
  const auto outside = item(0, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 500, {900, 700, 40, 14}, "Far");
  const auto unknown = item(3, WS_VISIBLE, 7, {5, 5, 10, 10}, "");
  // Key bytes index kKeys, so {0, 4, 4, 1, 7, 9, 8, 5} is Tab, Down, Down, Left, Space, 'B', 'A',
  // Return. "outside" places a button at 900,700, outside the dialog. "unknown-class" uses class
  // byte 3.
  return {
      {"buttons", seed(dialogStyle, {label, radio1, radio2, check, ok, cancel}, {0, 4, 4, 1, 7, 9, 8, 5})},
      {"outside", seed(dialogStyle, {ok, outside}, {0, 0, 5})},
      {"unknown-class", seed(dialogStyle, {ok, unknown}, {5})},
      {"hidden-no-font", seed(WS_POPUP | WS_CAPTION, {label, check}, {6})},
  };
}

}  // namespace

// Writes the seeds into the corpus directory when one is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  quenzar::fuzz::writeSeeds(*argc, *argv, seeds);
  return 0;
}

// The platform is made before the first window. A template the dialog manager refuses gives a null
// handle and only the final drain runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quenzar::fuzz::platform();
  Reader in(data, size);
  Built b;
  build(in, b);
  const HWND dialog = CreateDialogIndirect(HINSTANCE{}, &b.dialog, HWND{}, fuzzDialogProc);
  if (dialog) {
    quenzar::fuzz::expect(IsWindow(dialog) != 0, "a dialog answered is a window");
    ShowWindow(dialog, SW_SHOW);
    pump(dialog);
    while (!in.empty() && IsWindow(dialog)) {
      // Each remaining input byte picks one of the 11 keys by remainder, and stops once the dialog
      // has closed itself.
      const UINT key = kKeys[in.byte() % std::size(kKeys)];
      // The fuzz platform runs headless, so key presses are fed in as input events to its display
      // backend.
      auto& headless = static_cast<HeadlessDisplay&>(display().backend());
      headless.inject(InputEvent::keyDown(key));
      headless.inject(InputEvent::keyUp(key));
      pump(dialog);
    }
    // The dialog procedure may already have ended the dialog through OK or Cancel.
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  // IsWindow of a null handle is false, so every message left from the destroyed dialog is
  // dispatched before the next input.
  pump(HWND{});
  return 0;
}
