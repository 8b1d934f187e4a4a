// Facts about the running system that the program reads: the Windows directory, the version,
// the mode flags, free memory and free system resources. Each can be set by tests.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "kernel/session.h"
#include "win16/types.h"

namespace win16 {

class SystemFacts final : public SessionPart {
 public:
  // Windows 3.10 on DOS 6.22.
  static constexpr DWORD kDefaultVersion = 0x06160A03;
  static constexpr UINT kDefaultFreeResources = 90;

  explicit SystemFacts(Session& session);

  // The session's option, else $QUENZAR_HOME, else $XDG_CONFIG_HOME/quenzar, else
  // ~/.config/quenzar; made on first use.
  const std::string& windowsDirectory();

  DWORD version() const { return version_; }
  void setVersion(DWORD version) { version_ = version; }
  DWORD winFlags() const { return winFlags_; }
  void setWinFlags(DWORD flags) { winFlags_ = flags; }
  // The host's available memory unless set; at most 0xFFFFFFFF.
  DWORD freeSpace() const;
  void setFreeSpace(std::optional<DWORD> bytes) { freeSpace_ = bytes; }
  UINT freeResources(UINT which) const;
  void setFreeResources(UINT which, std::optional<UINT> percent);

 private:
  std::string configuredDirectory_;
  std::optional<std::string> windowsDirectory_;
  DWORD version_ = kDefaultVersion;
  DWORD winFlags_;
  std::optional<DWORD> freeSpace_;
  std::array<std::optional<UINT>, 3> freeResources_;
};

inline SystemFacts& systemFacts() { return Session::current().part<SystemFacts>(); }

// Free memory the host reports (MemAvailable), in bytes; 0 when it cannot be read.
unsigned long long hostAvailableMemory();

}  // namespace win16
