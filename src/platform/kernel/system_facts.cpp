/*
 * Answers the program's questions about the system from the SystemFacts part, and falls back to
 * host facts where tests set nothing. The Windows directory is resolved once per session and
 * created on the way. It is copied out by copyOut, which answers the needed length when the buffer
 * is too small. Free memory comes from the host, capped to a DWORD. Free resources default to a
 * fixed percentage.
 */
#include "kernel/system_facts.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "win16/kernel.h"

namespace win16 {

namespace {

std::string defaultWindowsDirectory() {
  const auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  if (std::string home = env("QUENZAR_HOME"); !home.empty()) return home;
  // A relative XDG_CONFIG_HOME is ignored, and the search goes on to HOME.
  if (std::string xdg = env("XDG_CONFIG_HOME"); !xdg.empty() && xdg[0] == '/') return xdg + "/quenzar";
  std::string home = env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  // With no home at all, the directory falls under the temporary directory, as
  // <tmp>/.config/quenzar.
  if (home.empty()) home = std::filesystem::temp_directory_path().string();
  return home + "/.config/quenzar";
}

UINT copyOut(const std::string& text, LPSTR buffer, UINT size) {
  // `size` counts the terminator. For a 6-character text, a size of 6 writes an empty string and
  // answers 7, while a size of 7 copies all 7 bytes and answers 6.
  if (text.size() >= size) {
    if (buffer && size) buffer[0] = '\0';
    return static_cast<UINT>(text.size() + 1);
  }
  // A null buffer with enough room only asks for the length, which is answered with the terminator
  // counted.
  if (!buffer) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

}  // namespace

SystemFacts::SystemFacts(Session& session)
    : configuredDirectory_(session.options().windowsDirectory),
      winFlags_(WF_PMODE | WF_CPU486 | WF_ENHANCED | WF_80x87 | WF_PAGING) {}

const std::string& SystemFacts::windowsDirectory() {
  // Resolved once, so later changes to the environment are not seen. Trailing slashes are dropped,
  // so "/tmp/q//" becomes "/tmp/q" while "/" stays "/".
  if (!windowsDirectory_) {
    std::string dir = configuredDirectory_.empty() ? defaultWindowsDirectory() : configuredDirectory_;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::error_code ignored;  // an uncreatable directory shows up when a file is written there
    std::filesystem::create_directories(dir, ignored);
    windowsDirectory_ = std::move(dir);
  }
  return *windowsDirectory_;
}

DWORD SystemFacts::freeSpace() const {
  if (freeSpace_) return *freeSpace_;
  // Used only when no test set a value; 8 GiB available answers 0xFFFFFFFF.
  return static_cast<DWORD>(std::min<unsigned long long>(hostAvailableMemory(), 0xFFFFFFFFull));
}

UINT SystemFacts::freeResources(UINT which) const {
  if (which == GFSR_SYSTEMRESOURCES) {
    // System resources are the lower of GDI and USER, so 40 for GDI and 90 for USER answers 40.
    return std::min(freeResources(GFSR_GDIRESOURCES), freeResources(GFSR_USERRESOURCES));
  }
  // Kinds out of range, or never set, answer kDefaultFreeResources.
  if (which < freeResources_.size() && freeResources_[which]) return *freeResources_[which];
  return kDefaultFreeResources;
}

void SystemFacts::setFreeResources(UINT which, std::optional<UINT> percent) {
  if (which == GFSR_SYSTEMRESOURCES) {
    // Setting the system kind sets both GDI and USER, from which the system answer is derived;
    // out-of-range kinds are ignored.
    freeResources_[GFSR_GDIRESOURCES] = percent;
    freeResources_[GFSR_USERRESOURCES] = percent;
  } else if (which < freeResources_.size()) {
    freeResources_[which] = percent;
  }
}

unsigned long long hostAvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    constexpr std::string_view key = "MemAvailable:";
    // MemAvailable is given in kB, hence the factor of 1024.
    if (line.compare(0, key.size(), key) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10) * 1024;
  }
  struct sysinfo info {};
  // When no MemAvailable line is read, sysinfo's free RAM is used, counted in units of mem_unit.
  if (sysinfo(&info) == 0) return static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  return 0;
}

// A host directory, in the program's 8-bit set.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return copyOut(ansiFromHost(systemFacts().windowsDirectory()), buffer, size);
}

// There are no system files of our own: the system directory is the Windows directory.
UINT GetSystemDirectory(LPSTR buffer, UINT size) { return GetWindowsDirectory(buffer, size); }

DWORD GetVersion() { return systemFacts().version(); }
DWORD GetWinFlags() { return systemFacts().winFlags(); }
DWORD GetFreeSpace(UINT) { return systemFacts().freeSpace(); }
UINT GetFreeSystemResources(UINT which) { return systemFacts().freeResources(which); }

}  // namespace win16
