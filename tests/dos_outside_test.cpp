// Host files from outside the program (its command line, a file dropped on
// its window) by their DOS names: the drive that holds them, or a drive
// mapped onto their folder, and a short name for a long one, which DOS finds,
// lists, reads and writes the file by from then on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_support.h"
#include "machine/config.h"
#include "machine/dos.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// The names are sorted because directory_iterator promises no order. They are host names with
// their case kept, so upper-case letters come first: "MYDRAWIN.GSG" stands before "My
// Drawing.gsg".
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DosOutside, AHostFileGetsTheNameOfTheDriveThatHoldsItOrOfADriveMappedOntoItsFolder) {
  TempDir c, d, out1, out2;
  StartHeadless("", c.Path);
  Machine.Drives[3] = d.Path;
  // SUB, Long Folder and PICS are not made beforehand, so the test relies on WriteFile to make the
  // folders of a path.
  for (const std::string& f : {c / "PIC.GSG", c / "SUB/PIC.GSG", c / "Long Folder/PIC.GSG", d / "PICS/X.GSG",
                               out1 / "A.GSG", out1 / "B.GSG", out2 / "C.GSG"})
    WriteFile(f, "picture");
  // The link's own name would fit DOS, yet the name expected for it below is that of its target in
  // out1.
  fs::create_symlink(out1 / "A.GSG", c / "link.gsg");
  struct Case {
    const char* Label;
    std::string Host;
    const char* Dos;  // nullptr: not found
  };
  // The order of the rows matters. A row that needs a new drive takes the next free letter down
  // from Z:, and the mapping stays for the rows after it: out1 gets Z:, out2 gets Y:, Long Folder
  // gets X:. A row put in between that maps another folder would shift the later letters.
  const Case cases[] = {
      {"in the current directory: the name alone", c / "PIC.GSG", "PIC.GSG"},
      {"a folder of the drive", c / "SUB/PIC.GSG", "C:\\SUB\\PIC.GSG"},
      {"another drive", d / "PICS/X.GSG", "D:\\PICS\\X.GSG"},
      {"a folder outside every drive: Z:", out1 / "A.GSG", "Z:\\A.GSG"},
      {"the same folder: Z: again", out1 / "B.GSG", "Z:\\B.GSG"},
      {"another folder: Y:", out2 / "C.GSG", "Y:\\C.GSG"},
      {"a folder no DOS name reaches: a drive of its own", c / "Long Folder/PIC.GSG", "X:\\PIC.GSG"},
      {"a link: the file it leads to", c / "link.gsg", "Z:\\A.GSG"},
      {"a relative path, from the process's folder", fs::relative(out2 / "C.GSG").string(), "Y:\\C.GSG"},
      {"a folder", c / "SUB", nullptr},
      {"nothing there", c / "NONE.GSG", nullptr},
  };
  for (const Case& k : cases) {
    std::string dos = "?";
    const uint16_t err = DosNameOfHostFile(k.Host, dos);
    if (!k.Dos) {
      EXPECT_EQ(err, DosFileNotFound) << k.Label;
      continue;
    }
    ASSERT_EQ(err, DosOk) << k.Label;
    EXPECT_EQ(dos, k.Dos) << k.Label;
    std::string bytes;
    // The name must work at once, so any drive it uses has to be mapped by the time the call
    // returns.
    EXPECT_TRUE(DosSlurp(dos, bytes)) << k.Label;
    EXPECT_EQ(bytes, "picture") << k.Label;
  }
  // Drives counts from A: as 0, so 25 is Z: and 4 is E:. E: is the first letter after the two
  // drives set here and would be filled if letters were given upwards.
  EXPECT_EQ(Machine.Drives[25], out1.Path);
  EXPECT_TRUE(Machine.Drives[4].empty()) << "no drive but those mapped";
}

TEST(DosOutside, ALongNameGetsAShortOneThatFindsListsReadsAndWritesTheFile) {
  TempDir c, out;
  StartHeadless("", c.Path);
  WriteFile(out / "My Drawing.gsg", "long");
  WriteFile(out / "MYDRAWIN.GSG", "short");  // the first short name is taken
  WriteFile(out / "my drawing 2.png", "second");
  std::string first, second;
  ASSERT_EQ(DosNameOfHostFile(out / "My Drawing.gsg", first), DosOk);
  ASSERT_EQ(DosNameOfHostFile(out / "my drawing 2.png", second), DosOk);
  // Without its space, in capitals and cut to eight, "My Drawing" becomes MYDRAWIN. MYDRAWIN.GSG
  // is a real file there, so the name is cut to six characters and gets ~1. "my drawing 2" also
  // gives MYDRAWIN, but with the extension PNG that name is free.
  EXPECT_EQ(first, "Z:\\MYDRAW~1.GSG");
  EXPECT_EQ(second, "Z:\\MYDRAWIN.PNG");
  // Asked again, the same names.
  std::string again;
  ASSERT_EQ(DosNameOfHostFile(out / "My Drawing.gsg", again), DosOk);
  EXPECT_EQ(again, first);

  std::string bytes;
  ASSERT_TRUE(DosSlurp("Z:\\mydraw~1.gsg", bytes));
  EXPECT_EQ(bytes, "long");
  // The order counts in this comparison: "~" sorts after "I", so MYDRAW~1 comes after MYDRAWIN.
  EXPECT_EQ(Search("Z:\\*.*", AttrAnyFile), (std::vector<std::string>{"MYDRAWIN.GSG", "MYDRAWIN.PNG", "MYDRAW~1.GSG"}));
  EXPECT_EQ(Search("Z:\\*.PNG", AttrAnyFile), (std::vector<std::string>{"MYDRAWIN.PNG"}));

  // A save through a temporary file beside it replaces the long-named file.
  std::string temp;
  int16_t h = -1;
  ASSERT_EQ(DosCreateTemp(first, temp, h), DosOk);
  uint16_t written = 0;
  ASSERT_EQ(DosWrite(h, "saved", 5, written), DosOk);
  ASSERT_EQ(DosClose(h), DosOk);
  ASSERT_EQ(DosReplace(temp, first), DosOk);
  EXPECT_EQ(ReadFile(out / "My Drawing.gsg"), "saved");
  EXPECT_EQ(ReadFile(out / "MYDRAWIN.GSG"), "short");
  // Exactly three names show that the temporary file is gone and that the short name was never
  // made as a host file.
  EXPECT_EQ(FilesIn(out.Path), (std::vector<std::string>{"MYDRAWIN.GSG", "My Drawing.gsg", "my drawing 2.png"}));

  // Deleted by it, it is gone, and the short name finds nothing more.
  ASSERT_EQ(DosDelete(second), DosOk);
  EXPECT_FALSE(Exists(out / "my drawing 2.png"));
  uint8_t attr = 0;
  EXPECT_NE(DosGetAttributes(second, attr), DosOk);
}

TEST(DosOutside, NoDriveLetterLeftIsAnErrorAndMapsNothing) {
  TempDir c, out;
  StartHeadless("", c.Path);
  // This takes D: to Z:, none of them mapped onto the folder of the file. A: and B: are left as
  // they were, and the call must fail rather than use them.
  for (int d = 3; d < 26; ++d) Machine.Drives[d] = c.Path;
  WriteFile(out / "A.GSG", "picture");
  std::string dos;
  EXPECT_EQ(DosNameOfHostFile(out / "A.GSG", dos), DosInvalidDrive);
  for (int d = 3; d < 26; ++d) EXPECT_EQ(Machine.Drives[d], c.Path);
}

TEST(DosOutside, TheDosFormOfAHostNamesBase) {
  struct Case {
    const char* Host;
    const char* Base;
  };
  // Only the last dot starts the extension. The other dots are dropped like spaces, so
  // "holiday.2024-summer" becomes HOLIDAY2024-SUMMER and is cut to HOLIDAY2. A name with no
  // character DOS can hold gives an empty base, not an error, so a caller has to be ready for
  // that.
  const Case cases[] = {
      {"My Photo.png", "MYPHOTO"},   {"holiday.2024-summer.PNG", "HOLIDAY2"}, {"a_b-c.jpeg", "A_B-C"},
      {"照片.png", ""},              {"noextension", "NOEXTENS"},             {".hidden.gif", "HIDDEN"},
  };
  for (const Case& k : cases) EXPECT_EQ(DosBaseOfHostName(k.Host), k.Base) << k.Host;
}

}  // namespace
