// GetOpenFileName: a modal dialog over the dialog manager and the standard controls. The user
// moves between directories and drives, narrows the file list by type or by a typed pattern,
// and chooses a file by name or by a double click; the choice goes back as a full DOS path.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "commdlg/dos_names.h"
#include "commdlg/file_filters.h"
#include "commdlg/open_dialog_layout.h"
#include "commdlg/open_dialog_state.h"
#include "gdi/text_fit.h"
#include "kernel/dos_path.h"
#include "win16/commdlg.h"
#include "win16/gdi.h"
#include "win16/kernel.h"

namespace win16 {

using namespace open_dialog;

// Per-call state of one Open dialog. It lives on the stack of GetOpenFileName, and the dialog
// procedure finds it through commDlgState().openDialogs, keyed by the dialog window.
struct OpenDialog {
  OPENFILENAME* ofn = nullptr;
  HWND window;
  std::vector<FileFilter> filters;
  // Index into filters and into the type box's rows, which match because the drop list has no
  // CBS_SORT; it goes back to the caller one-based as nFilterIndex.
  std::size_t filter = 0;
  std::vector<std::string> patterns;       // those in force: the filter's, or ones the user typed
  std::string directory;                   // DOS form, "c:\clips"
  // Row i of the directory list maps to entry i here; the list has no LBS_SORT, so rows keep the
  // order they were added in.
  std::vector<std::string> directoryRows;  // the directory each row of the directory list stands for
  // Set only by returnChoice, for a buffer too small; it becomes lastError once the dialog ends,
  // so 0 after OK or Cancel.
  DWORD error = 0;
};

namespace {

// A row at level 2, for example, gets 4 leading spaces.
constexpr int kIndentSpaces = 2;  // per level of the directory tree

// Null for a window not registered: before WM_INITDIALOG has stored it, or after GetOpenFileName
// has erased it.
OpenDialog* openDialogOf(HWND dialog) {
  auto& dialogs = commDlgState().openDialogs;
  const auto found = dialogs.find(dialog);
  return found == dialogs.end() ? nullptr : found->second;
}

std::string windowText(HWND window) {
  // One extra byte leaves room for the terminator; the string is then cut to the count actually
  // copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string itemText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

std::string trimmed(const std::string& text) {
  // Only spaces and tabs are stripped, so "  a.txt\t" becomes "a.txt" and an all-blank name
  // becomes empty.
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void selectFileName(HWND dialog) {
  const HWND edit = GetDlgItem(dialog, kFileNameEdit);
  SetFocus(edit);
  // The selection runs from 0 to 0xFFFF, so the whole text is selected for overtyping.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
}

void setFileName(HWND dialog, const std::string& text) {
  // Unlike selectFileName, this replaces and selects the text without moving the focus.
  SetDlgItemText(dialog, kFileNameEdit, text.c_str());
  SendDlgItemMessage(dialog, kFileNameEdit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
}

std::string patternText(const std::vector<std::string>& patterns) {
  std::string text;
  // Joins with ';', so {"*.txt","*.doc"} gives "*.txt;*.doc", and no patterns gives "".
  for (const std::string& p : patterns) text += (text.empty() ? "" : ";") + p;
  return text;
}

// The warning box, captioned with the dialog's title; the user then corrects the name.
void warn(HWND dialog, const std::string& name, const char* problem, const char* advice) {
  const std::string text = upperCase(name) + "\n" + problem + "\n" + advice;
  // The box's caption is the dialog's current caption, which is the caller's lpstrTitle when one
  // was given.
  MessageBox(dialog, text.c_str(), windowText(dialog).c_str(), MB_OK | MB_ICONEXCLAMATION);
  selectFileName(dialog);
}

// ---- Filling the controls ----

// The current directory above the directory list, shortened to "c:\...\name" when too wide,
// and to the end of the name after "..." when even that is.
void showDirectoryText(HWND dialog, const OpenDialog& d) {
  const HWND text = GetDlgItem(dialog, kDirectoryText);
  RECT room;
  GetClientRect(text, &room);
  const HDC dc = GetDC(text);
  // The dialog's font is selected so the width measured is the width the static control will draw;
  // the old font is restored before the DC is released.
  const HGDIOBJ oldFont =
      SelectObject(dc, HGDIOBJ::fromParam(static_cast<std::uintptr_t>(SendMessage(dialog, WM_GETFONT, 0, 0))));
  const auto fits = [&](const std::string& s) {
    return LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int>(s.size()))) <= room.right;
  };
  std::string shown = d.directory;
  const std::vector<std::string> parts = dosComponents(d.directory);
  // Middle components are dropped one at a time and "..." is put after the first. With components
  // c:, a, b, name, the tries are c:... + \b\name, then c:... + \name. The last component is never
  // dropped.
  for (std::size_t skip = 1; !fits(shown) && skip + 1 < parts.size(); ++skip) {
    shown = parts[0] + "...";
    for (std::size_t i = skip + 1; i < parts.size(); ++i) shown += "\\" + parts[i];
  }
  // When even the shortest form is too wide, the text is cut from its start.
  if (!fits(shown)) shown = fitWithEllipsis(dc, shown, room.right, EllipsisAt::Start);
  SelectObject(dc, oldFont);
  ReleaseDC(text, dc);
  SetWindowText(text, shown.c_str());
}

// The tree of the current directory: its drive's root and each directory down to it, then the
// directories it holds, each level indented under the one above.
void fillDirectoryList(HWND dialog, OpenDialog& d) {
  const HWND list = GetDlgItem(dialog, kDirectoryList);
  // Redraw stays off while rows are added, so the list repaints once, after the InvalidateRect at
  // the end.
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // Cleared with the list so that row indexes and directoryRows stay parallel.
  d.directoryRows.clear();
  const std::vector<std::string> parts = dosComponents(d.directory);
  std::string path;
  const auto addRow = [&](std::size_t level, const std::string& name, const std::string& rowPath) {
    const std::string row = std::string(level * kIndentSpaces, ' ') + name;
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    d.directoryRows.push_back(rowPath);
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Each ancestor's path is built from the one above, so row i stands for the first i+1
    // components.
    path = i == 0 ? parts[0] : dosChild(path, parts[i]);
    addRow(i, parts[i], path);
  }
  // Subdirectories sit one level below the current directory, which is the last ancestor row.
  for (const std::string& sub : subdirectories(d.directory)) addRow(parts.size(), sub, dosChild(d.directory, sub));
  // The current directory's row, the last of the ancestors, is selected.
  SendMessage(list, LB_SETCURSEL, parts.size() - 1, 0);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void fillFileList(HWND dialog, const OpenDialog& d) {
  const HWND list = GetDlgItem(dialog, kFileList);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  // The list box has LBS_SORT, so names show sorted whatever order matchingFiles returns.
  for (const std::string& name : matchingFiles(d.directory, d.patterns))
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// A drive shows its letter, and the last part of the host directory it stands for as its label.
std::string driveText(char letter) {
  const std::string& root = dosPaths().driveDirectory(letter);
  std::string text{letter, ':'};
  // The search starts before the last character, so a trailing slash is skipped. "/home/u/clips/"
  // gives "c: clips/", and the final '/' is then removed. The root "/" gets no label.
  const std::size_t cut = root.find_last_of('/', root.size() > 1 ? root.size() - 2 : 0);
  if (root != "/" && cut != std::string::npos) text += " " + ansiFromHost(root.substr(cut + 1));
  if (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

void fillDriveBox(HWND dialog, const OpenDialog& d) {
  const HWND box = GetDlgItem(dialog, kDriveBox);
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  int current = 0, index = 0;
  for (char letter : listedDriveLetters()) {
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(driveText(letter).c_str()));
    // The drive selected is the one whose letter matches the directory's first character, else row
    // 0.
    if (letter == d.directory[0]) current = index;
    ++index;
  }
  SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
}

void fillTypeBox(HWND dialog, const OpenDialog& d) {
  const HWND box = GetDlgItem(dialog, kTypeBox);
  // Filled once, from initDialog only, so the box is never reset.
  for (const FileFilter& f : d.filters)
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
  SendMessage(box, CB_SETCURSEL, d.filter, 0);
}

// Refreshes everything that depends on the directory or the patterns; the type box is left alone.
void showDirectory(HWND dialog, OpenDialog& d) {
  showDirectoryText(dialog, d);
  fillDirectoryList(dialog, d);
  fillFileList(dialog, d);
  fillDriveBox(dialog, d);
}

// ---- Choosing ----

void changeDirectory(HWND dialog, OpenDialog& d, const std::string& directory) {
  // The directory is not checked here; every caller checks it or takes it from a listed row.
  d.directory = directory;
  showDirectory(dialog, d);
}

// The chosen file goes back to the caller whole, or not at all.
void returnChoice(HWND dialog, OpenDialog& d, const std::string& path) {
  OPENFILENAME& ofn = *d.ofn;
  const std::string title = dosFileTitle(path);
  // Each size counts the terminator: "c:\clips\a.txt" is 14 characters and needs nMaxFile of at
  // least 15. On failure the dialog ends with IDABORT, so GetOpenFileName returns FALSE with
  // FNERR_BUFFERTOOSMALL.
  if (!ofn.lpstrFile || path.size() + 1 > ofn.nMaxFile ||
      (ofn.lpstrFileTitle && title.size() + 1 > ofn.nMaxFileTitle)) {
    d.error = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, IDABORT);
    return;
  }
  std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
  if (ofn.lpstrFileTitle) std::memcpy(ofn.lpstrFileTitle, title.c_str(), title.size() + 1);
  // For "c:\clips\a.txt" with title "a.txt", the offset is 9. The dot is at 1, so nFileExtension
  // is 9+1+1 = 11, the start of "txt"; with no dot it is 0.
  ofn.nFileOffset = static_cast<UINT>(path.size() - title.size());
  const std::size_t dot = title.find_last_of('.');
  ofn.nFileExtension = dot == std::string::npos ? 0 : static_cast<UINT>(ofn.nFileOffset + dot + 1);
  ofn.nFilterIndex = static_cast<DWORD>(d.filter + 1);
  // OFN_READONLY is set or cleared to match the check box, whatever the caller passed in.
  if (IsDlgButtonChecked(dialog, kReadOnlyBox))
    ofn.Flags |= OFN_READONLY;
  else
    ofn.Flags &= ~OFN_READONLY;
  EndDialog(dialog, IDOK);
}

void chooseFile(HWND dialog, OpenDialog& d, const std::string& typed, const std::string& path) {
  const DWORD flags = d.ofn->Flags;
  // OFN_FILEMUSTEXIST also checks the directory, so a missing path is reported before a missing
  // file. After a warning the dialog stays open.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !isDirectory(dosDirectoryOf(path))) {
    warn(dialog, typed, "Path does not exist.", "Please verify the correct path was given.");
    return;
  }
  if ((flags & OFN_FILEMUSTEXIST) && !isFile(path)) {
    warn(dialog, dosFileTitle(path), "File not found.", "Please verify the correct filename was given.");
    return;
  }
  returnChoice(dialog, d, path);
}

// A typed pattern, perhaps with a directory before it, narrows the file list.
void applyTypedPattern(HWND dialog, OpenDialog& d, const std::string& typed) {
  // The text is split at the last '\', '/' or ':'. "..\docs\*.txt" resolves "..\docs\" against the
  // current directory and keeps "*.txt"; "a:*.txt" splits at the ':'.
  const std::size_t cut = typed.find_last_of("\\/:");
  const std::string files = cut == std::string::npos ? typed : typed.substr(cut + 1);
  if (cut != std::string::npos) {
    const std::string directory = resolveDosPath(d.directory, typed.substr(0, cut + 1));
    if (!isDirectory(directory)) {
      warn(dialog, typed, "Path does not exist.", "Please verify the correct path was given.");
      return;
    }
    d.directory = directory;
  }
  d.patterns = splitPatterns(files);
  // If splitting yields no patterns, every file is listed.
  if (d.patterns.empty()) d.patterns = {"*.*"};
  showDirectory(dialog, d);
  // The edit box then shows the patterns in their joined form.
  setFileName(dialog, patternText(d.patterns));
}

void enterListedDirectory(HWND dialog, OpenDialog& d) {
  const auto row = SendDlgItemMessage(dialog, kDirectoryList, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL is negative when no row is selected; the size check guards against a row with no
  // mapped path.
  if (row < 0 || static_cast<std::size_t>(row) >= d.directoryRows.size()) return;
  changeDirectory(dialog, d, d.directoryRows[static_cast<std::size_t>(row)]);
}

// OK, or Enter: the directory list's selection is entered; a typed name is a pattern to list,
// a directory to go to, or the file to open.
void acceptFileName(HWND dialog, OpenDialog& d) {
  // Enter with the focus in the directory list enters its selected row and ignores the edit box.
  if (GetFocus() == GetDlgItem(dialog, kDirectoryList)) {
    enterListedDirectory(dialog, d);
    return;
  }
  const std::string typed = trimmed(itemText(dialog, kFileNameEdit));
  if (typed.empty()) return;
  // Order matters: a wildcard name lists files, then an existing directory is entered, and only
  // then is the name taken as a file.
  if (hasWildcard(typed)) {
    applyTypedPattern(dialog, d, typed);
    return;
  }
  const std::string path = resolveDosPath(d.directory, typed);
  if (isDirectory(path)) {
    changeDirectory(dialog, d, path);
    // The typed directory name is replaced by the patterns still in force.
    setFileName(dialog, patternText(d.patterns));
    return;
  }
  chooseFile(dialog, d, typed, path);
}

// Serves both list boxes and combo boxes, since the caller passes the messages for current index,
// text and length.
std::string selectedText(HWND dialog, int id, UINT getCurrent, UINT getText, UINT getLength) {
  const auto index = SendDlgItemMessage(dialog, id, getCurrent, 0, 0);
  if (index < 0) return {};
  std::string text(
      static_cast<std::size_t>(SendDlgItemMessage(dialog, id, getLength, static_cast<WPARAM>(index), 0)) + 1, '\0');
  SendDlgItemMessage(dialog, id, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // Cut at the first terminator, in case fewer characters came back than the length reported.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void fileListNotice(HWND dialog, OpenDialog& d, WORD code) {
  const std::string name = selectedText(dialog, kFileList, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN);
  if (name.empty()) return;
  // A single selection only copies the name into the edit box. A double click opens the file, and
  // warnings then show just the name.
  if (code == LBN_SELCHANGE) setFileName(dialog, name);
  if (code == LBN_DBLCLK) chooseFile(dialog, d, name, dosChild(d.directory, name));
}

void typeChosen(HWND dialog, OpenDialog& d) {
  const auto index = SendDlgItemMessage(dialog, kTypeBox, CB_GETCURSEL, 0, 0);
  // Ignores "no selection" (negative) and any index past the filters.
  if (index < 0 || static_cast<std::size_t>(index) >= d.filters.size()) return;
  d.filter = static_cast<std::size_t>(index);
  d.patterns = d.filters[d.filter].patterns;
  fillFileList(dialog, d);
  setFileName(dialog, d.filters[d.filter].patternText);
}

void driveChosen(HWND dialog, OpenDialog& d) {
  const std::string text = selectedText(dialog, kDriveBox, CB_GETCURSEL, CB_GETLBTEXT, CB_GETLBTEXTLEN);
  // Rows begin with the letter and a colon, as driveText builds them. Choosing the drive already
  // current does nothing.
  if (text.size() < 2 || text[0] == d.directory[0]) return;
  changeDirectory(dialog, d, resolveDosPath(d.directory, text.substr(0, 2)));
}

// ---- Setting up ----

// Where the dialog starts: the caller's initial directory, else the directory of the name the
// buffer already holds (the last file chosen), else the current directory.
void chooseStart(OpenDialog& d) {
  const OPENFILENAME& ofn = *d.ofn;
  // The caller's initial directory is used only if it resolves to an existing directory.
  d.directory = startingDirectory();
  if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) {
    const std::string initial = resolveDosPath(d.directory, ofn.lpstrInitialDir);
    if (isDirectory(initial)) d.directory = initial;
  }
}

std::string initialFileName(OpenDialog& d) {
  const OPENFILENAME& ofn = *d.ofn;
  // strnlen stops at nMaxFile, so an unterminated buffer is read no further than its stated size.
  const std::string given = ofn.lpstrFile ? std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile)) : "";
  // An empty buffer shows the current filter's patterns.
  if (given.empty()) return d.filters[d.filter].patternText;
  if (hasWildcard(given)) {
    // A wildcard name replaces the patterns with its title part and is shown whole; its directory
    // part is not entered.
    d.patterns = splitPatterns(dosFileTitle(given));
    return given;
  }
  if (hasDirectoryPart(given)) {
    // A name with an existing directory part starts the dialog there and shows only the file
    // title.
    const std::string directory = dosDirectoryOf(resolveDosPath(d.directory, given));
    if (isDirectory(directory)) {
      d.directory = directory;
      return dosFileTitle(given);
    }
  }
  return given;
}

void initDialog(HWND dialog, OpenDialog& d) {
  const OPENFILENAME& ofn = *d.ofn;
  if (ofn.lpstrTitle) SetWindowText(dialog, ofn.lpstrTitle);
  if (ofn.Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, kReadOnlyBox), SW_HIDE);
  // The box is checked from OFN_READONLY even when it is hidden.
  CheckDlgButton(dialog, kReadOnlyBox, (ofn.Flags & OFN_READONLY) ? 1 : 0);
  // chooseStart must come first, because initialFileName may override the directory and patterns.
  // showDirectory comes after, so the lists show the final ones.
  chooseStart(d);
  const std::string name = initialFileName(d);
  fillTypeBox(dialog, d);
  showDirectory(dialog, d);
  SetDlgItemText(dialog, kFileNameEdit, name.c_str());
  selectFileName(dialog);
}

BOOL openDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the OpenDialog that GetOpenFileName passed to DialogBoxIndirectParam.
    auto* d = reinterpret_cast<OpenDialog*>(lParam);
    d->window = dialog;
    commDlgState().openDialogs[dialog] = d;
    initDialog(dialog, *d);
    // FALSE keeps the dialog manager from moving the focus that selectFileName has just set.
    return FALSE;  // the focus is on the file name already
  }
  OpenDialog* d = openDialogOf(dialog);
  if (!d || message != WM_COMMAND) return FALSE;
  // As in 16-bit WM_COMMAND, the notification code is the high word of lParam and the control id
  // is wParam.
  const WORD code = HIWORD(static_cast<std::uintptr_t>(lParam));
  switch (LOWORD(wParam)) {
    case IDOK: acceptFileName(dialog, *d); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case kFileList: fileListNotice(dialog, *d, code); return TRUE;
    case kDirectoryList:
      if (code == LBN_DBLCLK) enterListedDirectory(dialog, *d);
      return TRUE;
    case kTypeBox:
      if (code == CBN_SELCHANGE) typeChosen(dialog, *d);
      return TRUE;
    case kDriveBox:
      if (code == CBN_SELCHANGE) driveChosen(dialog, *d);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
  CommDlgState& state = commDlgState();
  // A null pointer or a wrong structure size fails at once, with CDERR_STRUCTSIZE.
  if (!ofn || ofn->lStructSize != kOpenFileNameSize) {
    state.lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  OpenDialog d;
  d.ofn = ofn;
  d.filters = parseFilters(ofn->lpstrFilter);
  // nFilterIndex is one-based: 2 with three filters selects index 1, and 0 or any value past the
  // count falls back to the first filter.
  d.filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size() ? ofn->nFilterIndex - 1 : 0;
  d.patterns = d.filters[d.filter].patterns;
  const int answer =
      DialogBoxIndirectParam(HINSTANCE{}, &kTemplate, ofn->hwndOwner, openDialogProc, reinterpret_cast<LPARAM>(&d));
  // The entry is removed because d goes out of scope on return.
  if (d.window) state.openDialogs.erase(d.window);
  // -1 means the dialog could not be created. Otherwise the error is d.error: 0 after OK or
  // Cancel.
  state.lastError = answer == -1 ? CDERR_DIALOGFAILURE : d.error;
  return answer == IDOK;
}

// Reports the outcome of the most recent GetOpenFileName call in this session.
DWORD CommDlgExtendedError() { return commDlgState().lastError; }

}  // namespace win16
