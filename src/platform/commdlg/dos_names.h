// The Open dialog's view of the file system: full DOS paths ("c:\clips\a.avi") built from what
// the user types, and what a directory holds, all read through the drive mapping.
#pragma once

#include <string>
#include <vector>

namespace win16 {

// The host's current directory as a DOS path; the root of C when no drive holds it.
std::string startingDirectory();

// `typed` ("a.avi", "..\", "\clips", "d:", "c:\clips\a.avi") made absolute against `directory`,
// with "." and ".." resolved (".." at a root stays there) and a lower-case drive letter.
std::string resolveDosPath(const std::string& directory, const std::string& typed);

std::string dosDirectoryOf(const std::string& dosPath);  // "c:\clips\a.avi" -> "c:\clips"
std::string dosFileTitle(const std::string& dosPath);    // "c:\clips\a.avi" -> "a.avi"
// The DOS path of `name` inside `directory`.
std::string dosChild(const std::string& directory, const std::string& name);
// "c:\clips\sub" -> {"c:\", "clips", "sub"}
std::vector<std::string> dosComponents(const std::string& dosDirectory);

bool isDirectory(const std::string& dosPath);
bool isFile(const std::string& dosPath);

// The subdirectories of a directory (hidden ones left out) and its files matching any of the
// patterns, each sorted as a list box sorts; names the 8.3 form cannot hold come as they are.
std::vector<std::string> subdirectories(const std::string& dosDirectory);
std::vector<std::string> matchingFiles(const std::string& dosDirectory, const std::vector<std::string>& patterns);

// The drives to offer, as lower-case letters.
std::vector<char> listedDriveLetters();

}  // namespace win16
