// The pictures of docs/: each is what its input script makes the program show,
// and each picture the README and the manual show is one of them. The
// manual's pictures are cut from the snapshots of docs/manual/*.script, in
// Chinese and in English, each pixel a square of 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "host/keyspanel.h"
#include "host/windowkeys.h"
#include "install_support.h"
#include "machine/config.h"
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

// A manual picture a script cuts from one of its snapshots.
struct ManualPicture {
  std::string Name;  // the snapshot NAME.png, the picture LANG/NAME.png
  int X1, Y1, X2, Y2;
};

std::vector<ManualPicture> PicturesOf(const std::string& script) {
  std::vector<ManualPicture> pictures;
  const std::regex line(R"(^# picture (\S+) (\d+) (\d+) (\d+) (\d+)$)");
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line))
      pictures.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])});
  }
  return pictures;
}

// The rectangle of a snapshot, each pixel a square of Scale.
Snapshot Cut(const Snapshot& s, const ManualPicture& p, int scale) {
  Snapshot c;
  c.Width = (p.X2 - p.X1 + 1) * scale;
  c.Height = (p.Y2 - p.Y1 + 1) * scale;
  c.Palette = s.Palette;
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x) c.Pixels.push_back(static_cast<uint8_t>(s.At(p.X1 + x / scale, p.Y1 + y / scale)));
  return c;
}

TEST(Docs, EveryManualPictureIsCutFromWhatItsScriptMakesTheProgramShowInItsLanguage) {
  const std::filesystem::path manual = kDocs / "manual";
  std::set<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(manual)) {
    if (e.path().extension() != ".script") continue;
    const std::string script = ReadFile(e.path().string());
    const std::vector<ManualPicture> pictures = PicturesOf(script);
    EXPECT_FALSE(pictures.empty()) << e.path() << " cuts no picture";
    for (const char* lang : {"zh", "en"}) {
      SCOPED_TRACE(e.path().filename().string() + " in " + lang);
      RunOptions o;
      o.Script = script;
      o.Env["QUILMARA_LANG"] = lang;
      const RunResult r = RunQuilmara(o);
      EXPECT_EQ(r.ExitCode, 0) << "the script ends the program through its farewell screen\n" << r.Err;
      for (const ManualPicture& p : pictures) {
        const std::string name = std::string(lang) + "/" + p.Name + ".png";
        made.insert(name);
        const std::string again = ": run `make docs` to make it again from docs/manual/" + e.path().filename().string();
        Snapshot now, kept;
        ASSERT_TRUE(ReadSnapshot(r / (p.Name + ".png"), now)) << p.Name << ".png";
        ASSERT_TRUE(p.X1 <= p.X2 && p.Y1 <= p.Y2 && p.X2 < now.Width && p.Y2 < now.Height) << name;
        ASSERT_TRUE(ReadSnapshot((manual / name).string(), kept)) << "docs/manual/" << name << " is missing" << again;
        const Snapshot cut = Cut(now, p, 2);
        ASSERT_EQ(kept.Width, cut.Width) << "docs/manual/" << name << again;
        ASSERT_EQ(kept.Height, cut.Height) << "docs/manual/" << name << again;
        EXPECT_EQ(kept.Palette, cut.Palette) << "the palette of docs/manual/" << name << again;
        EXPECT_EQ(FirstDifference(cut.Pixels, kept.Pixels, cut.Width), "")
            << "docs/manual/" << name << " is not what the program shows" << again;
      }
    }
  }
  // Each manual shows pictures of its own language only, every one of them made.
  for (const auto& [file, lang] : {std::pair<std::string, std::string>{"manual.md", "en"}, {"manual.zh.md", "zh"}}) {
    const std::string text = ReadFile((kDocs / file).string());
    const std::regex picture(R"(\]\(manual/([a-z]+/[^)]+\.png)\))");
    int shown = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), picture), end; m != end; ++m, ++shown) {
      EXPECT_EQ(made.count((*m)[1].str()), 1u) << "docs/" << file << " shows manual/" << (*m)[1] << ", which no script makes";
      EXPECT_EQ((*m)[1].str().substr(0, lang.size() + 1), lang + "/") << "docs/" << file << " shows manual/" << (*m)[1];
    }
    EXPECT_GT(shown, 0) << "docs/" << file << " shows no picture";
  }
  for (const char* lang : {"zh", "en"})
    for (const auto& e : std::filesystem::directory_iterator(manual / lang))
      EXPECT_EQ(made.count(std::string(lang) + "/" + e.path().filename().string()), 1u)
          << e.path() << " is made by no script of docs/manual/";
}

// A text of the program's texts table (common/texts.txt): its name and its
// two forms in UTF-8, as the screens show them, without blanks at either end.
struct TableText {
  std::string Name, Chinese, English;
};

std::string Trimmed(const std::string& s) {
  const size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? "" : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

std::vector<TableText> TextsTable() {
  std::vector<TableText> texts;
  std::istringstream in(ReadFile((kSourceDir / "src/common/texts.txt").string()));
  const std::regex line(R"re(^(\S+)\s+"([^"]*)"\s+"([^"]*)")re");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) texts.push_back({m[1], Trimmed(m[2]), Trimmed(m[3])});
  }
  return texts;
}

// Every caption of the menu bar, every item of every menu and the parts of
// the name line are in each manual as the screen shows them in its language.
TEST(Manual, NamesEveryMenuItemAsTheScreenShowsItInItsLanguage) {
  const std::string en = ReadFile((kDocs / "manual.md").string()), zh = ReadFile((kDocs / "manual.zh.md").string());
  const std::regex named(R"(^(MenuCaptions|FileMenuItems|EditMenuItems|LineTypeItems|ScreenItems|ToolsItems|)"
                         R"(BrushSizeItems|ShapesItems|ColourItems|ViewItems)\[\d+\]$|^(NameLabel|Title|Untitled|)"
                         R"(DetailsButton|HelpTitle)$)");
  int checked = 0;
  for (const TableText& t : TextsTable()) {
    if (!std::regex_match(t.Name, named)) continue;
    ++checked;
    EXPECT_NE(en.find(t.English), std::string::npos) << t.Name << ": \"" << t.English << "\" is not in docs/manual.md";
    EXPECT_NE(zh.find(t.Chinese), std::string::npos) << t.Name << ": \"" << t.Chinese << "\" is not in docs/manual.zh.md";
  }
  EXPECT_EQ(checked, 8 + 7 + 8 + 5 + 3 + 4 + 3 + 4 + 2 + 2 + 5) << "the table's names of the menus' items";
}

// Every key of the window keys' table is in both manuals, in bold as the
// keys are given there.
TEST(Manual, GivesEveryWindowKeyInBothLanguages) {
  for (const char* file : {"manual.md", "manual.zh.md"}) {
    const std::string text = ReadFile((kDocs / file).string());
    for (int i = 0; i < WindowKeyCount; ++i)
      EXPECT_NE(text.find(std::string("**") + WindowKeys[i].Key + "**"), std::string::npos)
          << WindowKeys[i].Key << " is not in docs/" << file;
  }
}

// The keys panel names the manual of its language where an installation
// puts it, and the installation holds it there with every picture it shows.
TEST(Manual, IsInstalledWhereTheKeysPanelSaysWithEveryPictureItShows) {
  TempDir prefix;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  for (const auto& [lang, file] : {std::pair{Language::English, "manual.md"}, {Language::Chinese, "manual.zh.md"}}) {
    Machine.Lang = lang;
    const std::string line = KeysPanelManual();
    Machine.Lang = Language::Chinese;
    const std::string installed = std::string("share/doc/quilmara/") + file;
    EXPECT_NE(line.find(installed), std::string::npos) << line;
    const std::string text = ReadFile(prefix / installed);
    EXPECT_EQ(text, ReadFile((kDocs / file).string())) << installed;
    const std::regex picture(R"(\]\((manual/[a-z]+/[^)]+\.png)\))");
    int shown = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), picture), end; m != end; ++m, ++shown)
      EXPECT_EQ(ReadFile(prefix / ("share/doc/quilmara/" + (*m)[1].str())), ReadFile((kDocs / (*m)[1].str()).string()))
          << (*m)[1] << " is not installed beside " << installed;
    EXPECT_GT(shown, 40) << installed;
  }
}

}  // namespace
