// The house's layering, read from the sources: a file includes only its own room or a lower
// one, and no chain of includes comes back to where it started. The rooms, lowest first, are
// listed here; a new folder under src/ must be placed in the list before its files pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QUENZAR_SOURCE_DIR;

struct Room {
  const char* folder;  // under src/; a file, for a room of one file
  int floor;           // a room may include rooms on lower floors; rooms on one floor stay apart
};

// The platform first: its declarations, then each subsystem above the ones it calls. The
// program above it: its records and resources at the bottom, the host's entry at the top.
constexpr Room kRooms[] = {
    {"platform/include", 0}, {"platform/kernel", 1}, {"platform/display", 2},
    {"platform/gdi", 3},     {"platform/user", 4},   {"platform/mci", 5},
    {"platform/commdlg", 5}, {"app/program", 10},    {"app/resources", 10},
    {"app/imaging", 11},     {"app/controls", 12},   {"app/media", 13},
    {"app/export", 14},      {"app/shell", 15},      {"app", 16},
    {"app/main.cpp", 17},
};

// The room whose folder holds the file most closely; null for a file in none.
const Room* RoomOf(const fs::path& file) {
  const std::string relative = file.lexically_relative(kSource).generic_string();
  const Room* best = nullptr;
  for (const Room& room : kRooms) {
    const std::string folder = room.folder;
    const bool inside = relative == folder || relative.starts_with(folder + "/");
    if (inside && (!best || folder.size() > std::string(best->folder).size())) best = &room;
  }
  return best;
}

bool IsSource(const fs::path& file) { return file.extension() == ".h" || file.extension() == ".cpp"; }

// Where `#include "name"` in `file` leads: beside the file first, then the include folders the
// build gives the platform and the program.
std::optional<fs::path> Resolve(const fs::path& file, const std::string& name) {
  for (const fs::path& base :
       {file.parent_path(), kSource / "platform/include", kSource / "platform", kSource / "app"}) {
    const fs::path candidate = (base / name).lexically_normal();
    if (fs::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

using IncludeGraph = std::map<fs::path, std::vector<fs::path>>;

// Every source file under src/ and the files its quoted includes lead to. Names that lead to no
// file are listed in `unresolved`.
IncludeGraph ReadIncludes(std::vector<std::string>& unresolved) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  IncludeGraph graph;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSource)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    std::vector<fs::path>& targets = graph[entry.path()];
    std::ifstream in(entry.path());
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, match, kInclude)) continue;
      if (const auto target = Resolve(entry.path(), match[1])) {
        targets.push_back(*target);
      } else {
        unresolved.push_back(entry.path().lexically_relative(kSource).string() + ": " + match[1].str());
      }
    }
  }
  return graph;
}

std::string Name(const fs::path& file) { return file.lexically_relative(kSource).generic_string(); }

TEST(IncludeDirection, EveryFileIsInARoomAndEveryIncludeLeadsToAFile) {
  std::vector<std::string> unresolved;
  const IncludeGraph graph = ReadIncludes(unresolved);
  ASSERT_GT(graph.size(), 100u) << "the sources were not found under " << kSource;
  EXPECT_TRUE(unresolved.empty()) << "includes that lead to no file: " << ::testing::PrintToString(unresolved);
  for (const auto& [file, targets] : graph) EXPECT_TRUE(RoomOf(file)) << Name(file) << " is in no room";
}

TEST(IncludeDirection, NoRoomIncludesAHigherOrNeighbouringRoom) {
  std::vector<std::string> unresolved;
  std::vector<std::string> upward;
  for (const auto& [file, targets] : ReadIncludes(unresolved)) {
    const Room* from = RoomOf(file);
    for (const fs::path& target : targets) {
      const Room* to = RoomOf(target);
      if (!from || !to || from == to || to->floor < from->floor) continue;
      upward.push_back(Name(file) + " (" + from->folder + ") includes " + Name(target) + " (" + to->folder + ")");
    }
  }
  EXPECT_TRUE(upward.empty()) << "includes that run up or sideways:\n" << ::testing::PrintToString(upward);
}

// Depth-first, colouring files on the current path; a file met again on the path closes a cycle.
void FindCycles(const IncludeGraph& graph, const fs::path& file, std::vector<fs::path>& path, std::set<fs::path>& done,
                std::vector<std::string>& cycles) {
  if (done.contains(file)) return;
  const auto onPath = std::find(path.begin(), path.end(), file);
  if (onPath != path.end()) {
    std::string cycle;
    for (auto it = onPath; it != path.end(); ++it) cycle += Name(*it) + " -> ";
    cycles.push_back(cycle + Name(file));
    return;
  }
  path.push_back(file);
  if (const auto found = graph.find(file); found != graph.end())
    for (const fs::path& target : found->second) FindCycles(graph, target, path, done, cycles);
  path.pop_back();
  done.insert(file);
}

TEST(IncludeDirection, NoChainOfIncludesComesBack) {
  std::vector<std::string> unresolved;
  const IncludeGraph graph = ReadIncludes(unresolved);
  std::vector<fs::path> path;
  std::set<fs::path> done;
  std::vector<std::string> cycles;
  for (const auto& [file, targets] : graph) FindCycles(graph, file, path, done, cycles);
  EXPECT_TRUE(cycles.empty()) << ::testing::PrintToString(cycles);
}

}  // namespace
