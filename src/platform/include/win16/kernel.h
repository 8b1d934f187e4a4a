// KERNEL: memory handles, files, private profile files, system facts, modules, procedure
// instances, tasks, resources, and the TOOLHELP task notifications that ride on the task table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "win16/types.h"

namespace win16 {

// ---------------------------------------------------------------------------------------------
// Global and local memory

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_NOT_BANKED = 0x1000;
inline constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_NOTIFY = 0x4000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags results.
inline constexpr UINT GMEM_DISCARDED = 0x4000;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_NOCOMPACT = 0x0010;
inline constexpr UINT LMEM_NODISCARD = 0x0020;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LMEM_MODIFY = 0x0080;
inline constexpr UINT LMEM_DISCARDABLE = 0x0F00;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
inline constexpr UINT NONZEROLHND = LMEM_MOVEABLE;
inline constexpr UINT NONZEROLPTR = LMEM_FIXED;
// LocalFlags results.
inline constexpr UINT LMEM_DISCARDED = 0x4000;
inline constexpr UINT LMEM_LOCKCOUNT = 0x00FF;

// Every block reads as zero until written, whatever the flags. Failure answers 0.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);   // nonzero while the block stays locked
HGLOBAL GlobalFree(HGLOBAL mem);  // 0 on success, the handle when it names no block
DWORD GlobalSize(HGLOBAL mem);
UINT GlobalFlags(HGLOBAL mem);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags);
void* LocalLock(HLOCAL mem);
BOOL LocalUnlock(HLOCAL mem);
HLOCAL LocalFree(HLOCAL mem);
UINT LocalSize(HLOCAL mem);
UINT LocalFlags(HLOCAL mem);

// ---------------------------------------------------------------------------------------------
// Files

inline constexpr UINT OF_READ = 0x0000;
inline constexpr UINT OF_WRITE = 0x0001;
inline constexpr UINT OF_READWRITE = 0x0002;
inline constexpr UINT OF_SHARE_COMPAT = 0x0000;
inline constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr UINT OF_SHARE_DENY_READ = 0x0030;
inline constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
inline constexpr UINT OF_PARSE = 0x0100;
inline constexpr UINT OF_DELETE = 0x0200;
inline constexpr UINT OF_VERIFY = 0x0400;
inline constexpr UINT OF_CANCEL = 0x0800;
inline constexpr UINT OF_CREATE = 0x1000;
inline constexpr UINT OF_PROMPT = 0x2000;
inline constexpr UINT OF_EXIST = 0x4000;
inline constexpr UINT OF_REOPEN = 0x8000;

inline constexpr int READ = 0;
inline constexpr int WRITE = 1;
inline constexpr int READ_WRITE = 2;

inline constexpr std::size_t OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
  BYTE cBytes = 0;
  BYTE fFixedDisk = 0;
  WORD nErrCode = 0;  // a DOS error code after a failure
  BYTE reserved[4] = {};
  char szPathName[OFS_MAXPATHNAME] = {};  // the host path that was opened
};

// OF_DELETE answers 1 on success; OF_EXIST and OF_PARSE answer without leaving a file open.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* info, UINT style);
HFILE _lopen(LPCSTR path, int readWrite);
HFILE _lcreat(LPCSTR path, int attribute);
// Both answer the bytes moved, or HFILE_ERROR as a UINT. A write that runs out of room answers
// the bytes that did reach the file; a write of 0 bytes cuts the file at the file pointer.
UINT _lread(HFILE file, void* buffer, UINT bytes);
UINT _lwrite(HFILE file, const void* buffer, UINT bytes);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);

// ---------------------------------------------------------------------------------------------
// Profile files. A file name without a directory lives in the Windows directory.

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The same calls on "win.ini".
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// ---------------------------------------------------------------------------------------------
// The system

inline constexpr DWORD WF_PMODE = 0x0001;
inline constexpr DWORD WF_CPU286 = 0x0002;
inline constexpr DWORD WF_CPU386 = 0x0004;
inline constexpr DWORD WF_CPU486 = 0x0008;
inline constexpr DWORD WF_STANDARD = 0x0010;
inline constexpr DWORD WF_WIN286 = 0x0010;
inline constexpr DWORD WF_ENHANCED = 0x0020;
inline constexpr DWORD WF_WIN386 = 0x0020;
inline constexpr DWORD WF_CPU086 = 0x0040;
inline constexpr DWORD WF_CPU186 = 0x0080;
inline constexpr DWORD WF_LARGEFRAME = 0x0100;
inline constexpr DWORD WF_SMALLFRAME = 0x0200;
inline constexpr DWORD WF_80x87 = 0x0400;
inline constexpr DWORD WF_PAGING = 0x0800;
inline constexpr DWORD WF_WLO = 0x8000;

inline constexpr UINT GFSR_SYSTEMRESOURCES = 0x0000;
inline constexpr UINT GFSR_GDIRESOURCES = 0x0001;
inline constexpr UINT GFSR_USERRESOURCES = 0x0002;

// Both answer the length copied without the terminator, or the size needed (terminator
// included) when the buffer is too small, leaving an empty string in it.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
// Low word: Windows major version in the low byte, minor in the high byte. High word: the DOS
// version, major in the high byte.
DWORD GetVersion();
DWORD GetWinFlags();
DWORD GetFreeSpace(UINT flags);           // free memory in bytes
UINT GetFreeSystemResources(UINT which);  // percent free

// ---------------------------------------------------------------------------------------------
// Modules, instances, procedure instances

// A resource or export given by name or by number. A pointer below 0x10000 carries a number, as
// MAKEINTRESOURCE makes it, and "#123" names the number 123.
class ResourceName {
 public:
  ResourceName(const char* name);                                                     // NOLINT: converts as LPCSTR does
  ResourceName(int number) : isNumber_(true), number_(static_cast<WORD>(number)) {}   // NOLINT
  ResourceName(WORD number) : isNumber_(true), number_(number) {}                     // NOLINT
  ResourceName(UINT number) : isNumber_(true), number_(static_cast<WORD>(number)) {}  // NOLINT

  bool isNumber() const { return isNumber_; }
  WORD number() const { return number_; }
  const std::string& name() const { return name_; }  // empty for a number
  // The same resource: numbers equal, or names equal without regard to case.
  bool matches(const ResourceName& other) const;

 private:
  bool isNumber_ = false;
  WORD number_ = 0;
  std::string name_;
};

inline LPCSTR MAKEINTRESOURCE(WORD number) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(number)); }
inline bool IS_INTRESOURCE(LPCSTR p) { return reinterpret_cast<std::uintptr_t>(p) < 0x10000; }

HMODULE GetModuleHandle(LPCSTR moduleName);
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
FARPROC GetProcAddress(HMODULE module, ResourceName procedure);  // 0 when none is registered

// The instance of a procedure is the procedure itself: there are no data segments to bind.
template <class Proc>
requires std::is_pointer_v<Proc> && std::is_function_v<std::remove_pointer_t<Proc>> Proc
MakeProcInstance(Proc procedure, HINSTANCE) {
  return procedure;
}
template <class Proc>
requires std::is_pointer_v<Proc> && std::is_function_v<std::remove_pointer_t<Proc>>
void FreeProcInstance(Proc) {}

// ---------------------------------------------------------------------------------------------
// Resources

inline constexpr WORD RT_CURSOR = 1;
inline constexpr WORD RT_BITMAP = 2;
inline constexpr WORD RT_ICON = 3;
inline constexpr WORD RT_MENU = 4;
inline constexpr WORD RT_DIALOG = 5;
inline constexpr WORD RT_STRING = 6;
inline constexpr WORD RT_FONTDIR = 7;
inline constexpr WORD RT_FONT = 8;
inline constexpr WORD RT_ACCELERATOR = 9;
inline constexpr WORD RT_RCDATA = 10;
inline constexpr WORD RT_GROUP_CURSOR = 12;
inline constexpr WORD RT_GROUP_ICON = 14;

HRSRC FindResource(HINSTANCE instance, ResourceName name, ResourceName type);
// A loaded resource is a moveable global block holding a copy of the data; loading the same
// resource again answers the same block until it has been freed as often as it was loaded.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void* LockResource(HGLOBAL loaded);
BOOL UnlockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);  // FALSE on success, as the original answers
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// Copies at most size - 1 characters and a terminator; answers the characters copied, 0 when
// the string does not exist.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---------------------------------------------------------------------------------------------
// Tasks, WinExec and TOOLHELP

HTASK GetCurrentTask();

// Answers the started program's instance (32 or more), or 2 (file not found), 3 (path not
// found), 5 (access denied) or 11 (not an executable).
HINSTANCE WinExec(LPCSTR commandLine, UINT show);

inline constexpr std::size_t MAX_MODULE_NAME = 9;

struct TASKENTRY {
  DWORD dwSize = 0;
  HTASK hTask;
  HTASK hTaskParent;
  HINSTANCE hInst;
  HMODULE hModule;
  WORD wSS = 0;
  WORD wSP = 0;
  WORD wStackTop = 0;
  WORD wStackMinimum = 0;
  WORD wStackBottom = 0;
  WORD wcEvents = 0;
  HGLOBAL hQueue;
  char szModule[MAX_MODULE_NAME + 1] = {};
  WORD wPSPOffset = 0;
  HTASK hNext;
};
static_assert(sizeof(TASKENTRY) == 40, "TASKENTRY keeps its documented size");

inline constexpr WORD NF_NORMAL = 0;
inline constexpr WORD NF_TASKSWITCH = 1;
inline constexpr WORD NF_RIP = 2;

inline constexpr WORD NFY_UNKNOWN = 0;
inline constexpr WORD NFY_LOADSEG = 1;
inline constexpr WORD NFY_FREESEG = 2;
inline constexpr WORD NFY_STARTDLL = 3;
inline constexpr WORD NFY_STARTTASK = 4;
inline constexpr WORD NFY_EXITTASK = 5;  // data: the exit code in the low byte
inline constexpr WORD NFY_DELMODULE = 6;
inline constexpr WORD NFY_RIP = 7;
inline constexpr WORD NFY_TASKIN = 8;
inline constexpr WORD NFY_TASKOUT = 9;
inline constexpr WORD NFY_INCHAR = 10;
inline constexpr WORD NFY_OUTSTR = 11;
inline constexpr WORD NFY_LOGERROR = 12;
inline constexpr WORD NFY_LOGPARAMERROR = 13;

// Answers nonzero when it has handled the notification, which then goes to no later callback.
using LPFNNOTIFYCALLBACK = BOOL (*)(WORD id, DWORD data);

// A null task means the current task. Registering a task again replaces its callback.
BOOL NotifyRegister(HTASK task, LPFNNOTIFYCALLBACK callback, WORD flags);
BOOL NotifyUnRegister(HTASK task);
// Fills the entry of a task; the caller sets dwSize to sizeof(TASKENTRY) first.
BOOL TaskFindHandle(TASKENTRY* entry, HTASK task);

// ---------------------------------------------------------------------------------------------
// Platform extensions: host-side services with no counterpart on the original system.

// The program's text is in the 8-bit character set Windows-1252; the host's is UTF-8. Host text
// in the 8-bit set: each character the set holds as its byte, any other as the stand-in
// "{U+XXXX}" (its code point), a byte that is not UTF-8 as "{xXX}", and a "{" that would read
// as a stand-in as "{U+007B}". hostFromAnsi reads the stand-ins back, so that
// hostFromAnsi(ansiFromHost(text)) == text for any bytes.
std::string ansiFromHost(std::string_view host);
std::string hostFromAnsi(std::string_view ansi);

// Room for any path the host takes (4095 bytes), in the 8-bit set, with a drive ("c:") before it
// and a terminator: a byte that is not UTF-8 takes five characters there.
inline constexpr UINT MAX_HOST_PATH_TEXT = 5 * 4095 + 2 + 1;
// Room for any one name in a host directory (255 bytes) in the 8-bit set, with a terminator.
inline constexpr UINT MAX_HOST_NAME_TEXT = 5 * 255 + 1;

// The host path a DOS-style path names: backslashes become slashes, "X:" maps to the directory
// of drive X (default "/", or $QUENZAR_DRIVE_X), a path rooted with a backslash is on drive C,
// a path behind "\\?\" is a host path, and any other path (host paths, relative paths) is
// used as it stands. The names in it go from the 8-bit set to the host's UTF-8 (hostFromAnsi).
std::string hostPath(const char* dosPath);
// The same host path in the 8-bit set: how a message names the file to a person.
std::string hostPathText(const char* dosPath);
// The path a program is given for a host file (a file named on the host's command line), so that
// the mapping above leads back to exactly that file: the host path in the 8-bit set, unless the
// mapping would change it (a backslash or a leading "X:" that belong to the host's names); then
// behind the prefix "\\?\", which the mapping takes as it stands.
std::string pathForHostFile(const char* hostFile);

// Why the last WinExec that answered an error code could not start its program, in the host's
// words: the program as it was looked for (a mapped path, or a bare name searched for on PATH)
// and the reason ("No such file or directory"), in the 8-bit set.
struct WinExecFailure {
  std::string program;
  std::string reason;
};
WinExecFailure LastWinExecFailure();

// Makes a program module and its instance, as loading the program's executable did.
HINSTANCE CreateModuleInstance(const char* moduleName);
HMODULE ModuleOfInstance(HINSTANCE instance);
// Lets a subsystem offer an entry point of a module (made on first use) by name and ordinal.
void RegisterExport(const char* moduleName, WORD ordinal, const char* procName, FARPROC procedure);

// Declares a resource of an instance. The data is not copied and must outlive the session.
HRSRC RegisterResource(HINSTANCE instance, ResourceName type, ResourceName name, std::span<const std::byte> data);
template <class T>
HRSRC RegisterResource(HINSTANCE instance, ResourceName type, ResourceName name, const T& data) {
  static_assert(std::is_trivially_copyable_v<T>, "resource data is copied by LoadResource");
  return RegisterResource(instance, std::move(type), std::move(name), std::as_bytes(std::span(&data, 1)));
}
// The registered bytes of a resource, without loading a copy; empty when it does not exist.
std::span<const std::byte> ResourceBytes(HINSTANCE instance, HRSRC resource);
// Declares an entry of the string table (the text is copied).
void RegisterString(HINSTANCE instance, UINT id, std::string_view text);

}  // namespace win16
