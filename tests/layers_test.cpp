// The folders of src/ stack in floors: a file includes only headers of its
// own folder or of folders on lower floors, and within a folder the modules
// (a header with its source) include each other without a loop. The program
// runs on the emulated machine (machine/), which never includes the host it
// runs on (host/: the window, the page, the headless screen); only the
// program's entry (app/) reaches the host, to start it. No folder holds more
// than a third of the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The floors, from the top. Folders on one floor do not include each other.
const std::map<std::string, int> kFloor = {
    {"app", 10},   {"menus", 9},  {"tools", 8},  {"files", 8},  {"ui", 7},       {"picture", 6}, {"screen", 5},
    {"input", 5},  {"common", 4}, {"host", 3},   {"script", 2}, {"machine", 1},  {"format", 0},
};

struct Include {
  std::string From;  // "ui/boxes.cpp"
  std::string To;    // "ui/panels.h"
};

// The header a line includes by a quoted name, or "".
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  const size_t open = line.find_first_not_of(" \t", i + 7);
  if (open == std::string::npos || line[open] != '"') return "";
  const size_t close = line.find('"', open + 1);
  return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

std::vector<Include> SourceIncludes() {
  std::vector<Include> all;
  const fs::path src = fs::path(QUILMARA_SOURCE_DIR) / "src";
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string from = fs::relative(e.path(), src).generic_string();
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line))
      if (std::string to = QuotedInclude(line); !to.empty()) all.push_back({from, to});
  }
  return all;
}

std::string Folder(const std::string& path) { return path.substr(0, path.find('/')); }
std::string Module(const std::string& path) { return path.substr(0, path.rfind('.')); }

TEST(Layers, EachFolderIncludesOnlyItselfAndTheFloorsBelow) {
  const std::vector<Include> includes = SourceIncludes();
  ASSERT_GT(includes.size(), 50u);
  for (const Include& i : includes) {
    const std::string from = Folder(i.From), to = Folder(i.To);
    ASSERT_TRUE(kFloor.count(from)) << i.From << ": a folder without a floor";
    ASSERT_TRUE(kFloor.count(to)) << i.From << " includes " << i.To << ", a folder without a floor";
    if (from == to) continue;
    EXPECT_LT(kFloor.at(to), kFloor.at(from)) << i.From << " includes " << i.To;
  }
}

TEST(Layers, OnlyTheProgramsEntryReachesTheHost) {
  for (const Include& i : SourceIncludes()) {
    const std::string from = Folder(i.From), to = Folder(i.To);
    if (to != "host") continue;
    EXPECT_TRUE(from == "host" || from == "app") << i.From << " includes " << i.To;
  }
}

TEST(Layers, NoFolderHoldsMoreThanAThirdOfTheSource) {
  std::map<std::string, size_t> lines;
  size_t all = 0;
  const fs::path src = fs::path(QUILMARA_SOURCE_DIR) / "src";
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) ++n;
    lines[Folder(fs::relative(e.path(), src).generic_string())] += n;
    all += n;
  }
  for (const auto& [folder, n] : lines) EXPECT_LE(n * 3, all) << folder << " holds " << n << " of " << all << " lines";
}

TEST(Layers, NoFolderHasALoopOfModules) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& i : SourceIncludes()) {
    if (Folder(i.From) != Folder(i.To)) continue;
    if (Module(i.From) != Module(i.To)) edges[Module(i.From)].insert(Module(i.To));
  }
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& m) {
    state[m] = 1;
    path.push_back(m);
    for (const std::string& n : edges[m]) {
      if (state[n] == 1) {
        std::string loop;
        for (const std::string& p : path) loop += p + " -> ";
        ADD_FAILURE() << "a loop: " << loop << n;
      } else if (state[n] == 0) {
        visit(n);
      }
    }
    path.pop_back();
    state[m] = 2;
  };
  for (const auto& [m, to] : edges)
    if (state[m] == 0) visit(m);
}

}  // namespace
