// The DOS file services over host folders and the file presence test: path
// split, the files found here or in a directory, drives with their current
// directories, names as DOS holds them, and directory search.
#include "machine/dos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/path.h"
#include "common/texts.h"
#include "dos_support.h"
#include "machine/config.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// ---- SplitPath ---------------------------------------------------------------

TEST(SplitPath, DividesDirectoryBaseNameAndExtension) {
  struct Case {
    std::string Path, Dir, Name, Ext;
  };
  // This is 71 characters. The directory part holds at most 67, so what is expected is 67 times D
  // with the closing backslash lost.
  const std::string longDir = std::string(70, 'D') + "\\";
  // The name is cut to eight characters and the extension to four with its dot: "A.JPEG" gives
  // ".JPE". The split is at the first dot after the last separator, so "A.B.C" gives "A" and
  // ".B.C", while the dot in "C:\A.B\PIC" belongs to the directory. The dot stays in Ext, which
  // keeps "PIC." apart from "PIC".
  const Case cases[] = {
      {"C:\\A.B\\PIC", "C:\\A.B\\", "PIC", ""},
      {"PIC.", "", "PIC", "."},
      {"LONGFILENAME.GSG", "", "LONGFILE", ".GSG"},
      {"A.JPEG", "", "A", ".JPE"},
      {"A.B.C", "", "A", ".B.C"},
      {"PIC.GSG", "", "PIC", ".GSG"},
      {"", "", "", ""},
      {"C:", "C:", "", ""},
      {"C:PIC.GSG", "C:", "PIC", ".GSG"},
      {"\\", "\\", "", ""},
      {"SUB\\", "SUB\\", "", ""},
      {"*.GSG", "", "*", ".GSG"},
      {".GSG", "", "", ".GSG"},
      {"..\\X", "..\\", "X", ""},
      {"A\\B.C\\D.EFGH", "A\\B.C\\", "D", ".EFG"},
      {"C:\\SUB\\ABCDEFGHIJ.K", "C:\\SUB\\", "ABCDEFGH", ".K"},
      {longDir + "PIC.GSG", longDir.substr(0, 67), "PIC", ".GSG"},
      {std::string(300, 'N'), "", "NNNNNNNN", ""},
  };
  for (const Case& c : cases) {
    PathParts p = SplitPath(c.Path);
    EXPECT_EQ(p.Dir, c.Dir) << c.Path;
    EXPECT_EQ(p.Name, c.Name) << c.Path;
    EXPECT_EQ(p.Ext, c.Ext) << c.Path;
  }
}

TEST(SplitPath, UntitledNameHasNoExtension) {
  // Its dot is a full-width GB2312 character, not an ASCII dot.
  PathParts p = SplitPath(Text::Untitled.Chinese);
  EXPECT_EQ(p.Dir, "");
  // The cut counts bytes, so eight of them hold at most four two-byte GB2312 characters.
  EXPECT_EQ(p.Name, std::string(Text::Untitled.Chinese).substr(0, 8));
  EXPECT_EQ(p.Ext, "");
}

// ---- FileExists ------------------------------------------------------------------

TEST(FileExists, FindsPlainFilesHereOrInTheDirectoryPart) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "PIC.GSG", "x");
  WriteFile(dir / "locked.gsg", "x");
  ReadOnly(dir / "locked.gsg");
  WriteFile(dir / "LONGFILE.GSG", "x");
  WriteFile(dir / "verylongname.gsg", "x");
  fs::create_directory(dir / "SUBDIR");
  // A folder with the form of a file name, so that the lookup has to ask the host what the entry
  // is and cannot go by the extension.
  fs::create_directory(dir / "DIR.GSG");
  WriteFile(dir / "SUBDIR/INNER.GSG", "x");
  struct Case {
    const char* Name;
    bool Found;
  };
  // A name is looked for in two places: its name and extension alone in the current directory, and
  // the directory part. So a found "NOSUCHDIR\PIC.GSG" does not mean that this path can be opened.
  // Long names are cut first: LONGFILENAME.GSG becomes LONGFILE.GSG, which is there, but
  // VERYLONGNAME.GSG becomes VERYLONG.GSG, which is not.
  const Case cases[] = {
      {"PIC.GSG", true},
      {"pic.gsg", true},
      {"C:\\PIC.GSG", true},
      {"LOCKED.GSG", true},  // read-only files are found
      {"SUBDIR", false},     // a directory is not a file
      {"DIR.GSG", false},
      {"", false},
      {"NOFILE.GSG", false},
      {"NOSUCHDIR\\PIC.GSG", true},  // the current directory holds PIC.GSG
      {"C:\\NOWHERE\\PIC.GSG", true},
      {"SUBDIR\\PIC.GSG", true},
      {"SUBDIR\\INNER.GSG", true},  // found in the directory part
      {"C:\\SUBDIR\\INNER.GSG", true},
      {"subdir\\inner.gsg", true},
      {"INNER.GSG", false},
      {"SUBDIR\\", false},
      {"C:", false},
      {"LONGFILENAME.GSG", true},   // the split cuts it to LONGFILE.GSG
      {"VERYLONGNAME.GSG", false},  // a host name DOS cannot see
      {"verylongname.gsg", false},
      {"PIC", false},
      {"PIC.GS", false},
      {"*.GSG", false},  // a pattern is no file name
      {"P?C.GSG", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.Name), c.Found) << c.Name;
  // Checked after found and missing names alike: a lookup that opened a file and kept its handle
  // would show here.
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST(FileExists, LooksInTheCurrentDosDirectory) {
  TempDir dir;
  StartHeadless("", dir.Path);
  fs::create_directory(dir / "WORK");
  WriteFile(dir / "WORK/HERE.GSG", "x");
  WriteFile(dir / "ROOT.GSG", "x");
  EXPECT_FALSE(FileExists("HERE.GSG"));
  ASSERT_EQ(DosChangeDir("WORK"), DosOk);
  EXPECT_TRUE(FileExists("HERE.GSG"));
  // A bare name is not looked for in the folders above, so the file in the root now needs a path.
  EXPECT_FALSE(FileExists("ROOT.GSG"));
  EXPECT_TRUE(FileExists("C:\\ROOT.GSG"));
  EXPECT_TRUE(FileExists("..\\ROOT.GSG"));
}

// ---- Drives and names ----------------------------------------------------------------

TEST(DosDrives, EachDriveIsItsHostFolderWithItsOwnCurrentDirectory) {
  TempDir c, d;
  StartHeadless("", c.Path);
  // Drives are numbered in two ways here. This array, DosSetDrive and DosGetDrive count from A: as
  // 0, so D: is 3. DosGetCurrentDir counts from A: as 1, so D: is 4, and its 0 means the current
  // drive.
  Machine.Drives[3] = d.Path;
  WriteFile(c / "ONC.TXT", "on c");
  WriteFile(d / "DATA.TXT", "on d");
  fs::create_directory(d / "SUB");
  WriteFile(d / "SUB/DEEP.TXT", "deep");
  std::string text;
  EXPECT_TRUE(DosSlurp("D:\\DATA.TXT", text));
  EXPECT_EQ(text, "on d");
  EXPECT_TRUE(DosSlurp("d:data.txt", text));
  EXPECT_FALSE(DosSlurp("DATA.TXT", text)) << "C: is the current drive";
  uint8_t attr = 0;
  EXPECT_NE(DosGetAttributes("E:\\DATA.TXT", attr), DosOk) << "no drive E:";
  EXPECT_EQ(DosSetDrive(4), DosInvalidDrive);
  EXPECT_EQ(DosGetDrive(), 2);
  std::string cur;
  EXPECT_EQ(DosGetCurrentDir(5, cur), DosInvalidDrive);

  // A path with a drive letter changes the directory of that drive but does not make it the
  // current drive. That is why drive 0 below still answers for C:.
  ASSERT_EQ(DosChangeDir("D:\\SUB"), DosOk);
  EXPECT_EQ(DosGetCurrentDir(0, cur), DosOk);
  EXPECT_EQ(cur, "") << "C: keeps its directory";
  EXPECT_EQ(DosGetCurrentDir(4, cur), DosOk);
  EXPECT_EQ(cur, "SUB");
  EXPECT_TRUE(DosSlurp("D:DEEP.TXT", text)) << "a drive without a path is its current directory";
  EXPECT_EQ(text, "deep");

  ASSERT_EQ(DosSetDrive(3), DosOk);
  EXPECT_EQ(DosGetDrive(), 3);
  EXPECT_TRUE(DosSlurp("DEEP.TXT", text));
  // A leading backslash means the root of the current drive, by now D:, although the current
  // directory there is SUB.
  EXPECT_TRUE(DosSlurp("\\DATA.TXT", text));
  EXPECT_EQ(text, "on d");
  EXPECT_TRUE(DosSlurp("C:ONC.TXT", text));
  EXPECT_EQ(text, "on c");
  // A drive letter without a backslash searches the current directory of that drive, here the root
  // of C:, while D: is the current drive.
  EXPECT_EQ(Search("C:*.TXT", 0), std::vector<std::string>{"ONC.TXT"});
}

TEST(DosNames, LookupIgnoresCaseAndCreationKeepsTheNameAsWritten) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "MiXeD.Gsg", "mixed");
  fs::create_directory(dir / "Sub");
  WriteFile(dir / "Sub/Deep.txt", "deep");
  std::string text;
  for (const char* name : {"MIXED.GSG", "mixed.gsg", "MiXeD.gSg", "C:\\MIXED.GSG"}) {
    EXPECT_TRUE(DosSlurp(name, text)) << name;
    EXPECT_EQ(text, "mixed") << name;
  }
  EXPECT_TRUE(DosSlurp("SUB\\DEEP.TXT", text));
  // A forward slash separates folders as a backslash does.
  EXPECT_TRUE(DosSlurp("sub/deep.txt", text));

  struct Case {
    const char* Dos;
    const char* Host;
  };
  // The case written is kept, but the length is not: LONGFILENAME.GSGX is made as LONGFILE.GSG. A
  // folder on the way is found whatever its case, so "sub\" leads into Sub and no second folder is
  // made.
  const Case cases[] = {{"NewPic.Gsg", "NewPic.Gsg"},
                        {"lower.gsg", "lower.gsg"},
                        {"UPPER.GSG", "UPPER.GSG"},
                        {"sub\\Made.Txt", "Sub/Made.Txt"},
                        {"LONGFILENAME.GSGX", "LONGFILE.GSG"},
                        {"mixed.gsg", "MiXeD.Gsg"}};  // an existing file is reused, whatever the case
  for (const Case& c : cases) {
    int16_t h = -1;
    ASSERT_EQ(DosCreate(c.Dos, h), DosOk) << c.Dos;
    uint16_t w = 0;
    DosWrite(h, "new", 3, w);
    EXPECT_EQ(DosClose(h), DosOk);
    // Creating over an existing file empties it first. For MiXeD.Gsg, which held "mixed", three
    // bytes written over the old text would otherwise leave "newed".
    EXPECT_EQ(ReadFile(dir / c.Host), "new") << c.Dos;
  }
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path)) files += e.is_regular_file();
  // The five are MiXeD.Gsg, NewPic.Gsg, lower.gsg, UPPER.GSG and LONGFILE.GSG. Made.Txt is not
  // counted, as the iterator does not go down into Sub.
  EXPECT_EQ(files, 5) << "no second MIXED.GSG";
}

TEST(DosNames, NamesDosCannotHoldAreRefused) {
  TempDir dir;
  StartHeadless("", dir.Path);
  // In turn: a space, a second dot, an empty base name, a plus sign, the two wildcards and a bar.
  // SplitPath does take "A.B.C" apart, so dividing a name does not make it valid.
  for (const char* name : {"A B.GSG", "A.B.C", ".GSG", "A+B.GSG", "A?.GSG", "*.GSG", "A|B"}) {
    int16_t h = -1;
    EXPECT_NE(DosCreate(name, h), DosOk) << name;
  }
  // A refusal has to come before the host is touched, or an empty file would be left behind.
  EXPECT_TRUE(fs::is_empty(dir.Path));
}

TEST(DosNames, DotDotNeverLeavesTheDriveRoot) {
  TempDir outer;
  // The drive is a folder inside the temporary one, so that its parent can hold a file to be
  // missed and can be looked at afterwards.
  fs::create_directory(outer / "drive");
  WriteFile(outer / "SECRET.TXT", "outside");
  const std::string root = outer / "drive";
  StartHeadless("", root);
  fs::create_directory(root + "/SUB");
  WriteFile(root + "/ROOT.TXT", "root");
  std::string text;
  uint8_t attr = 0;
  // A step up from the root stays at the root. "SUB\..\..\SECRET.TXT" goes to SUB, to the root and
  // to the root again, and there is no SECRET.TXT there.
  for (const char* name :
       {"..\\SECRET.TXT", "C:\\..\\SECRET.TXT", "..\\..\\..\\SECRET.TXT", "SUB\\..\\..\\SECRET.TXT"}) {
    EXPECT_FALSE(DosSlurp(name, text)) << name;
    EXPECT_NE(DosGetAttributes(name, attr), DosOk) << name;
  }
  EXPECT_TRUE(DosSlurp("..\\ROOT.TXT", text)) << "the root's parent is the root";
  EXPECT_TRUE(DosSlurp("SUB\\..\\ROOT.TXT", text));
  EXPECT_EQ(DosChangeDir(".."), DosOk);
  std::string cur = "?";
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
  ASSERT_EQ(DosChangeDir("SUB"), DosOk);
  ASSERT_EQ(DosChangeDir("..\\.."), DosOk);
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
  int16_t h = -1;
  // The create succeeds, as the path means the root itself. The two checks after it tell in which
  // folder the file was made.
  EXPECT_EQ(DosCreate("..\\ESCAPE.TXT", h), DosOk);
  DosClose(h);
  EXPECT_FALSE(Exists(outer / "ESCAPE.TXT"));
  EXPECT_TRUE(Exists(root + "/ESCAPE.TXT"));
  EXPECT_EQ(Search("..\\*.TXT", 0), (std::vector<std::string>{"ESCAPE.TXT", "ROOT.TXT"}));
}

TEST(DosNames, ChangeDirRefusesWhatIsNotADirectory) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "FILE.TXT", "x");
  fs::create_directory(dir / "A");
  fs::create_directory(dir / "A/B");
  // A drive that does not exist gives DosPathNotFound here, whereas DosSetDrive answers
  // DosInvalidDrive for it.
  for (const char* path : {"", "NOWHERE", "FILE.TXT", "A\\NOWHERE", "E:\\"})
    EXPECT_EQ(DosChangeDir(path), DosPathNotFound) << path;
  // It starts as "?" so that an empty result shows that the call wrote it. Empty means the root:
  // none of the refused changes moved the current directory.
  std::string cur = "?";
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
  ASSERT_EQ(DosChangeDir("a\\b"), DosOk);
  DosGetCurrentDir(0, cur);
  // The directory is given in capitals though it was typed in small letters, with no drive letter
  // and no leading backslash.
  EXPECT_EQ(cur, "A\\B");
  ASSERT_EQ(DosChangeDir("\\"), DosOk);
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
}

// ---- Directory search --------------------------------------------------------------------

class DosSearchTest : public ::testing::Test {
 protected:
  // Runs before each test, on a fresh folder. Three of the names have no DOS form and must turn up
  // in no search: verylongname.gsg has twelve letters before the dot, "with space.gsg" has a space
  // and x.gsgx has four letters after the dot. c.gsg does fit and is listed as C.GSG.
  void SetUp() override {
    StartHeadless("", dir.Path);
    for (const char* f :
         {"A.GSG", "B.GSG", "c.gsg", "AB.GSG", "NOTE.TXT", "README", "verylongname.gsg", "with space.gsg", "x.gsgx"})
      WriteFile(dir / f, "12345");
    ReadOnly(dir / "README");
    fs::create_directory(dir / "SUBDIR");
    fs::create_directory(dir / "OLD.GSG");
    WriteFile(dir / "SUBDIR/IN.GSG", "1");
  }
  TempDir dir;
};

TEST_F(DosSearchTest, WildcardsMatchFieldByFieldAsDosDoes) {
  using V = std::vector<std::string>;
  struct Case {
    const char* Mask;
    uint8_t Attr;
    V Names;
  };
  // The lists are compared in order, so the search has to give sorted names. Attribute 0 finds
  // files, among them the read-only README, and AttrAnyFile adds the folders. As "?" may match no
  // character, "*.?" finds README, which has no extension, while "?.GSG" leaves out AB.GSG, whose
  // two letters do not fit one place.
  const Case cases[] = {
      {"*.GSG", 0, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG"}},
      {"*.gsg", 0, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG"}},
      {"*.GSG", AttrAnyFile, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG", "OLD.GSG"}},
      {"*.*", 0, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG", "NOTE.TXT", "README"}},
      {"*.*", AttrAnyFile, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG", "NOTE.TXT", "OLD.GSG", "README", "SUBDIR"}},
      {"*", 0, {"README"}},  // no extension in the mask: names without one
      {"*", AttrAnyFile, {"README", "SUBDIR"}},
      {"?.GSG", 0, {"A.GSG", "B.GSG", "C.GSG"}},
      {"??.GSG", 0, {"A.GSG", "AB.GSG", "B.GSG", "C.GSG"}},  // ? also matches no character
      {"A*.*", 0, {"A.GSG", "AB.GSG"}},
      {"A*X.*", 0, {"A.GSG", "AB.GSG"}},  // what follows * in its field is ignored
      {"*.T?T", 0, {"NOTE.TXT"}},
      {"*.?", 0, {"README"}},
      {"README", 0, {"README"}},
      {"readme", 0, {"README"}},
      {"SUBDIR\\*.*", 0, {"IN.GSG"}},
      {"C:\\SUBDIR\\*.GSG", 0, {"IN.GSG"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Search(c.Mask, c.Attr), c.Names) << c.Mask << " attr " << int(c.Attr);
}

TEST_F(DosSearchTest, NothingFoundAndMissingDirectoriesAreErrors) {
  // Search passes out the code of DosFindFirst here, which tells a folder without a match from a
  // folder that is missing. The empty list is the same for both.
  uint16_t err = 0;
  EXPECT_TRUE(Search("NOPE.*", 0, &err).empty());
  EXPECT_EQ(err, DosNoMoreFiles);
  EXPECT_TRUE(Search("NODIR\\*.*", 0, &err).empty());
  EXPECT_EQ(err, DosPathNotFound);
  DosSearch s;
  ASSERT_EQ(DosFindFirst("A.GSG", 0, s), DosOk);
  EXPECT_EQ(DosFindNext(s), DosNoMoreFiles);
  // A finished search stays finished: asking again gives the same code and does not start over.
  EXPECT_EQ(DosFindNext(s), DosNoMoreFiles);
  // A path with no mask at its end finds nothing: not the folder it names
  // as a mask in the folder above (a name found would lie elsewhere than the
  // path says).
  for (const char* mask : {"SUBDIR\\", "SUBDIR\\.", "SUBDIR\\..", "", "C:", "C:\\", "."}) {
    EXPECT_TRUE(Search(mask, AttrAnyFile, &err).empty()) << mask;
    EXPECT_EQ(err, DosNoMoreFiles) << mask;
  }
}

TEST_F(DosSearchTest, MatchesCarrySizeAndAttributes) {
  DosSearch s;
  // One DosSearch serves for all the searches here, so each DosFindFirst has to fill in size and
  // attributes anew. README has the five bytes "12345" and was made read-only on the host by
  // SetUp, which is where its attribute comes from.
  ASSERT_EQ(DosFindFirst("README", AttrAnyFile, s), DosOk);
  EXPECT_EQ(s.Size, 5u);
  EXPECT_TRUE(s.Attr & AttrReadOnly);
  EXPECT_FALSE(s.Attr & AttrDirectory);
  // A mask without wildcards finds the folder itself, but only because AttrAnyFile asks for
  // folders too.
  ASSERT_EQ(DosFindFirst("SUBDIR", AttrAnyFile, s), DosOk);
  EXPECT_TRUE(s.Attr & AttrDirectory);
  ASSERT_EQ(DosFindFirst("A.GSG", 0, s), DosOk);
  EXPECT_FALSE(s.Attr & AttrReadOnly);
}

}  // namespace
