// The one mapping from the program's DOS-style paths to host paths. Its reading calls are safe
// from any thread; drives are set while the session starts, before other threads run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kernel/session.h"

namespace win16 {

class DosPaths final : public SessionPart {
 public:
  // Drives start at "/", or at $QUENZAR_DRIVE_<letter> when that is set.
  explicit DosPaths(Session&);

  void setDriveDirectory(char drive, std::string directory);
  const std::string& driveDirectory(char drive) const;

  // A path behind the prefix "\\?\" is a host path taken as it stands, but for its characters:
  // a DOS path's names are in the 8-bit set, and come out in UTF-8.
  std::string hostPath(std::string_view dosPath) const;
  // A path that hostPath maps back to `host` exactly: `host` in the 8-bit set where the mapping
  // leaves its separators alone, else behind the prefix.
  std::string pathForHost(std::string_view host) const;
  // The other way: an absolute host path as "c:\dir\name" on the drive whose directory holds
  // it most closely (C when several hold it equally); empty when no drive holds it.
  std::string dosPath(std::string_view hostPath) const;

 private:
  std::array<std::string, 26> drives_;
};

inline DosPaths& dosPaths() { return Session::current().part<DosPaths>(); }

// A path below a drive's root ("a/./b/../c", '/'-separated) with "." and ".." resolved the way
// DOS does: ".." at the root stays there.
std::string normaliseBelowRoot(std::string_view rest);

// True when the path names a directory of its own (a slash, a backslash or a drive), so that it
// is not a bare file name.
bool hasDirectoryPart(std::string_view path);

}  // namespace win16
