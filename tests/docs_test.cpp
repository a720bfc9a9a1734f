// The pictures of docs/: each is what its input script makes the program show,
// and each picture the README shows is one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "install_support.h"
#include "support.h"

namespace {

const std::filesystem::path kDocs = kSourceDir / "docs";

// The snapshot files a script writes (its snap and snapcursor lines).
std::vector<std::string> SnapshotsOf(const std::string& script) {
  // Splits each line at white space and takes its second word as the file, so "snap main.png"
  // gives "main.png". A snap line without a file name fails the second extraction and is skipped.
  std::vector<std::string> files;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string command, file;
    if (words >> command >> file && (command == "snap" || command == "snapcursor")) files.push_back(file);
  }
  return files;
}

TEST(Docs, EveryPictureIsWhatItsScriptMakesTheProgramShow) {
  // Gathers the names from every script before the checks further down, since one picture may be
  // made by a different script than its neighbour. Those checks are meaningless until the loop
  // over the scripts is finished.
  std::set<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(kDocs)) {
    if (e.path().extension() != ".script") continue;
    const std::string script = e.path().filename().string();
    SCOPED_TRACE("docs/" + script);
    RunOptions o;
    o.Script = ReadFile(e.path().string());
    const RunResult r = RunQuilmara(o);
    EXPECT_EQ(r.ExitCode, 0) << "the script ends the program through its farewell screen\n" << r.Err;
    for (const std::string& name : SnapshotsOf(o.Script)) {
      made.insert(name);
      const std::string again = ": run `make docs` to make it again from docs/" + script;
      Snapshot now, kept;
      // A failed ASSERT leaves the whole test, so the scripts after it are not run. The sizes must
      // agree before the pixels are compared, because FirstDifference gets only one width for both
      // pictures.
      ASSERT_TRUE(ReadSnapshot(r / name, now)) << name;
      ASSERT_TRUE(ReadSnapshot((kDocs / name).string(), kept)) << "docs/" << name << " is missing" << again;
      ASSERT_EQ(kept.Width, now.Width) << "docs/" << name << again;
      ASSERT_EQ(kept.Height, now.Height) << "docs/" << name << again;
      EXPECT_EQ(kept.Palette, now.Palette) << "the palette of docs/" << name << " is not the program's" << again;
      EXPECT_EQ(FirstDifference(now.Pixels, kept.Pixels, now.Width), "")
          << "docs/" << name << " is not what the program shows" << again;
    }
  }
  // Without a single script the loop above would pass having compared nothing.
  EXPECT_FALSE(made.empty());
  // No picture in docs/ that no script makes, and the README shows only those.
  for (const auto& e : std::filesystem::directory_iterator(kDocs)) {
    if (e.path().extension() == ".png") {
      EXPECT_EQ(made.count(e.path().filename().string()), 1u) << e.path() << " is made by no script of docs/";
    }
  }
  const std::string readme = ReadFile((kSourceDir / "README.md").string());
  // Captures the file name of a Markdown link target: "](docs/main.png)" gives "main.png", which
  // is the form the names in made have.
  const std::regex picture(R"(\]\(docs/([^)]+\.png)\))");
  int shown = 0;
  for (std::sregex_iterator m(readme.begin(), readme.end(), picture), end; m != end; ++m, ++shown)
    EXPECT_EQ(made.count((*m)[1].str()), 1u) << "the README shows docs/" << (*m)[1] << ", which no script makes";
  // A picture linked twice counts twice here, as shown counts links and not different names.
  EXPECT_GE(shown, 4) << "the README shows the main window and the guide's screens";
}

}  // namespace
