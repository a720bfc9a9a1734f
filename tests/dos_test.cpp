// The DOS file services over host folders and the file presence test: path
// split, drives, names, directory search, read-only files, the fault switch
// and text lines.
#include "machine/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/path.h"
#include "common/texts.h"
#include "host/settings.h"
#include "machine/config.h"
#include "machine/heap.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

void ReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }

// Opens, reads all of and closes a DOS file; false when it cannot be opened.
bool DosSlurp(const std::string& name, std::string& out) {
  int16_t h = -1;
  if (DosOpen(name, DosReadOnly, h) != DosOk) return false;
  out.clear();
  char buf[512];
  uint16_t got = 0;
  while (DosRead(h, buf, sizeof buf, got) == DosOk && got > 0) out.append(buf, got);
  DosClose(h);
  return true;
}

// Every name a directory search finds, in order.
std::vector<std::string> Search(const std::string& mask, uint8_t attr, uint16_t* first = nullptr) {
  std::vector<std::string> names;
  DosSearch s;
  uint16_t err = DosFindFirst(mask, attr, s);
  if (first) *first = err;
  for (uint16_t e = err; e == DosOk; e = DosFindNext(s)) names.push_back(s.Name);
  return names;
}

// ---- SplitPath ---------------------------------------------------------------

TEST(SplitPath, DividesDirectoryBaseNameAndExtension) {
  struct Case {
    std::string Path, Dir, Name, Ext;
  };
  const std::string longDir = std::string(70, 'D') + "\\";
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
  fs::create_directory(dir / "DIR.GSG");
  WriteFile(dir / "SUBDIR/INNER.GSG", "x");
  struct Case {
    const char* Name;
    bool Found;
  };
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
  EXPECT_FALSE(FileExists("ROOT.GSG"));
  EXPECT_TRUE(FileExists("C:\\ROOT.GSG"));
  EXPECT_TRUE(FileExists("..\\ROOT.GSG"));
}

// ---- Drives and names ----------------------------------------------------------------

TEST(DosDrives, EachDriveIsItsHostFolderWithItsOwnCurrentDirectory) {
  TempDir c, d;
  StartHeadless("", c.Path);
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
  EXPECT_TRUE(DosSlurp("\\DATA.TXT", text));
  EXPECT_EQ(text, "on d");
  EXPECT_TRUE(DosSlurp("C:ONC.TXT", text));
  EXPECT_EQ(text, "on c");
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
  EXPECT_TRUE(DosSlurp("sub/deep.txt", text));

  struct Case {
    const char* Dos;
    const char* Host;
  };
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
    EXPECT_EQ(ReadFile(dir / c.Host), "new") << c.Dos;
  }
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path)) files += e.is_regular_file();
  EXPECT_EQ(files, 5) << "no second MIXED.GSG";
}

TEST(DosNames, NamesDosCannotHoldAreRefused) {
  TempDir dir;
  StartHeadless("", dir.Path);
  for (const char* name : {"A B.GSG", "A.B.C", ".GSG", "A+B.GSG", "A?.GSG", "*.GSG", "A|B"}) {
    int16_t h = -1;
    EXPECT_NE(DosCreate(name, h), DosOk) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir.Path));
}

TEST(DosNames, DotDotNeverLeavesTheDriveRoot) {
  TempDir outer;
  fs::create_directory(outer / "drive");
  WriteFile(outer / "SECRET.TXT", "outside");
  const std::string root = outer / "drive";
  StartHeadless("", root);
  fs::create_directory(root + "/SUB");
  WriteFile(root + "/ROOT.TXT", "root");
  std::string text;
  uint8_t attr = 0;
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
  for (const char* path : {"", "NOWHERE", "FILE.TXT", "A\\NOWHERE", "E:\\"})
    EXPECT_EQ(DosChangeDir(path), DosPathNotFound) << path;
  std::string cur = "?";
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
  ASSERT_EQ(DosChangeDir("a\\b"), DosOk);
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "A\\B");
  ASSERT_EQ(DosChangeDir("\\"), DosOk);
  DosGetCurrentDir(0, cur);
  EXPECT_EQ(cur, "");
}

// ---- Directory search --------------------------------------------------------------------

class DosSearchTest : public ::testing::Test {
 protected:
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
  uint16_t err = 0;
  EXPECT_TRUE(Search("NOPE.*", 0, &err).empty());
  EXPECT_EQ(err, DosNoMoreFiles);
  EXPECT_TRUE(Search("NODIR\\*.*", 0, &err).empty());
  EXPECT_EQ(err, DosPathNotFound);
  DosSearch s;
  ASSERT_EQ(DosFindFirst("A.GSG", 0, s), DosOk);
  EXPECT_EQ(DosFindNext(s), DosNoMoreFiles);
  EXPECT_EQ(DosFindNext(s), DosNoMoreFiles);
}

TEST_F(DosSearchTest, MatchesCarrySizeAndAttributes) {
  DosSearch s;
  ASSERT_EQ(DosFindFirst("README", AttrAnyFile, s), DosOk);
  EXPECT_EQ(s.Size, 5u);
  EXPECT_TRUE(s.Attr & AttrReadOnly);
  EXPECT_FALSE(s.Attr & AttrDirectory);
  ASSERT_EQ(DosFindFirst("SUBDIR", AttrAnyFile, s), DosOk);
  EXPECT_TRUE(s.Attr & AttrDirectory);
  ASSERT_EQ(DosFindFirst("A.GSG", 0, s), DosOk);
  EXPECT_FALSE(s.Attr & AttrReadOnly);
}

// ---- Read-only files -------------------------------------------------------------------------

TEST(DosReadOnly, CannotBeWrittenReplacedOrDeleted) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "LOCKED.GSG", "keep");
  ReadOnly(dir / "LOCKED.GSG");
  WriteFile(dir / "OTHER.GSG", "other");
  uint8_t attr = 0;
  ASSERT_EQ(DosGetAttributes("LOCKED.GSG", attr), DosOk);
  EXPECT_TRUE(attr & AttrReadOnly);
  int16_t h = -1;
  EXPECT_EQ(DosOpen("LOCKED.GSG", DosWriteOnly, h), DosAccessDenied);
  EXPECT_EQ(DosOpen("LOCKED.GSG", DosReadWrite, h), DosAccessDenied);
  EXPECT_EQ(DosCreate("locked.gsg", h), DosAccessDenied);
  EXPECT_EQ(DosDelete("LOCKED.GSG"), DosAccessDenied);
  EXPECT_EQ(DosReplace("OTHER.GSG", "LOCKED.GSG"), DosAccessDenied);
  EXPECT_EQ(DosOpenHandles(), 0);
  std::string text;
  EXPECT_TRUE(DosSlurp("LOCKED.GSG", text)) << "reading is allowed";
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(Exists(dir / "OTHER.GSG"));
}

TEST(DosReadOnly, DirectoriesCannotBeOpenedCreatedOrDeleted) {
  TempDir dir;
  StartHeadless("", dir.Path);
  fs::create_directory(dir / "SUB");
  int16_t h = -1;
  EXPECT_EQ(DosOpen("SUB", DosReadOnly, h), DosAccessDenied);
  EXPECT_EQ(DosCreate("SUB", h), DosAccessDenied);
  EXPECT_EQ(DosDelete("SUB"), DosAccessDenied);
  EXPECT_TRUE(fs::is_directory(dir / "SUB"));
  uint8_t attr = 0;
  ASSERT_EQ(DosGetAttributes("SUB", attr), DosOk);
  EXPECT_TRUE(attr & AttrDirectory);
}

TEST(DosFiles, RenameRefusesAnExistingNameAndReplaceTakesItsPlace) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "A.TMP", "a");
  WriteFile(dir / "B.GSG", "b");
  EXPECT_EQ(DosRename("A.TMP", "B.GSG"), DosAccessDenied);
  EXPECT_EQ(ReadFile(dir / "B.GSG"), "b");
  EXPECT_EQ(DosReplace("a.tmp", "b.gsg"), DosOk);
  EXPECT_EQ(ReadFile(dir / "B.GSG"), "a");
  EXPECT_FALSE(Exists(dir / "A.TMP"));
  EXPECT_EQ(DosRename("B.GSG", "C.GSG"), DosOk);
  EXPECT_EQ(ReadFile(dir / "C.GSG"), "a");
}

// ---- The fault switch ----------------------------------------------------------------------------

TEST(DosFaults, TheNthFileOperationFails) {
  // One round of operations, each counted once; attribute reads are not counted.
  const char* labels[] = {"create", "write", "close", "open", "read", "seek", "close", "rename", "delete"};
  for (int n = 1; n <= 9; ++n) {
    TempDir dir;
    StartHeadless("", dir.Path);
    WriteFile(dir / "KEEP.TXT", "keep");
    Dos.Faults = DosFaultSwitch{n, 0};
    int16_t h = -1;
    uint16_t done = 0;
    int32_t pos = 0;
    uint8_t attr = 0;
    char buf[8];
    int failed = 0;
    auto step = [&](int i, uint16_t err) {
      if (err != DosOk && failed == 0) failed = i;
      DosGetAttributes("KEEP.TXT", attr);
    };
    step(1, DosCreate("F.TXT", h));
    step(2, DosWrite(h, "abc", 3, done));
    step(3, DosClose(h));
    step(4, DosOpen("F.TXT", DosReadOnly, h));
    step(5, DosRead(h, buf, 3, done));
    step(6, DosSeek(h, 0, DosSeekStart, pos));
    step(7, DosClose(h));
    step(8, DosRename("F.TXT", "G.TXT"));
    step(9, DosDelete("G.TXT"));
    EXPECT_EQ(failed, n) << "the fault was meant for the " << labels[n - 1];
    EXPECT_EQ(DosOpenHandles(), 0) << labels[n - 1];
    std::string text;
    EXPECT_TRUE(DosSlurp("KEEP.TXT", text)) << "only one operation fails";
    EXPECT_EQ(text, "keep");
  }
}

TEST(DosFaults, OffByDefault) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "KEEP.TXT", "keep");
  std::string text;
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(DosSlurp("KEEP.TXT", text));
  EXPECT_EQ(Dos.Faults.Count, 0);
}

// ---- Text lines --------------------------------------------------------------------------------------

// Each file is read line by line to its end; and once more, one line and then
// with plain reads: a line's end is taken exactly, and no byte read ahead of
// it (after a lone CR) is lost to the reads that follow or to the position.
TEST(DosReadLine, LinesEndWithCrLfLfOrCrAndKeepAtMostMaxBytes) {
  using V = std::vector<std::string>;
  struct Case {
    const char* Label;
    std::string Bytes;
    V Lines;
    std::string AfterFirst;  // what plain reads give after the first line
    size_t Max = 255;
  };
  const std::string x300(300, 'x');
  const Case cases[] = {
      {"CR LF", "ONE\r\nTWO\r\n", {"ONE", "TWO"}, "TWO\r\n"},
      {"LF", "ONE\nTWO\n", {"ONE", "TWO"}, "TWO\n"},
      {"CR", "ONE\rTWO\r", {"ONE", "TWO"}, "TWO\r"},
      {"a lone CR before text", "A\rBCD", {"A", "BCD"}, "BCD"},
      {"mixed", "A\rB\nC\r\nD", {"A", "B", "C", "D"}, "B\nC\r\nD"},
      {"no end", "ONE", {"ONE"}, ""},
      {"empty file", "", {}, ""},
      {"empty line", "\r\n", {""}, ""},
      {"empty lines", "A\r\n\r\n\nB", {"A", "", "", "B"}, "\r\n\nB"},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}, "\r\nB"},
      {"LF CR", "A\n\rB", {"A", "", "B"}, "\rB"},
      {"long line", x300 + "\r\nNEXT\r\n", {std::string(255, 'x'), "NEXT"}, "NEXT\r\n"},
      {"long line, no end", x300, {std::string(255, 'x')}, ""},
      {"short maximum", "ABCDEF\nG\r\n", {"ABC", "G"}, "G\r\n", 3},
      {"binary", std::string("\0\1\2\xff\n\x1a", 6), {std::string("\0\1\2\xff", 4), "\x1a"}, "\x1a"},
  };
  TempDir dir;
  StartHeadless("", dir.Path);
  for (const Case& c : cases) {
    WriteFile(dir / "T.TXT", c.Bytes);
    int16_t h = -1;
    ASSERT_EQ(DosOpen("T.TXT", DosReadOnly, h), DosOk);
    V lines;
    std::string line;
    while (lines.size() < 10 && DosReadLine(h, line, c.Max)) lines.push_back(line);
    EXPECT_EQ(lines, c.Lines) << c.Label;
    EXPECT_FALSE(DosReadLine(h, line, c.Max)) << c.Label << ": still at the end";
    DosClose(h);

    ASSERT_EQ(DosOpen("T.TXT", DosReadOnly, h), DosOk);
    DosReadLine(h, line, c.Max);
    int32_t pos = -1;
    EXPECT_EQ(DosSeek(h, 0, DosSeekCurrent, pos), DosOk) << c.Label;
    EXPECT_EQ(pos, static_cast<int32_t>(c.Bytes.size() - c.AfterFirst.size())) << c.Label;
    char buf[400];
    uint16_t got = 0;
    EXPECT_EQ(DosRead(h, buf, sizeof buf, got), DosOk) << c.Label;
    EXPECT_EQ(std::string(buf, got), c.AfterFirst) << c.Label;
    DosClose(h);
  }
  EXPECT_EQ(DosOpenHandles(), 0);
}

TEST(DosReadLine, AReadErrorEndsTheLine) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "T.TXT", "ABCDEF\r\n");
  int16_t h = -1;
  ASSERT_EQ(DosOpen("T.TXT", DosReadOnly, h), DosOk);
  Dos.Faults = DosFaultSwitch{3, 0};
  std::string line;
  EXPECT_FALSE(DosReadLine(h, line, 255));
  DosClose(h);
}

}  // namespace

namespace {

// ---- A fresh platform ----------------------------------------------------------------------------------

TEST(FreshPlatform, StartsWithNoOpenFileAndAnEmptyHeap) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "A.TXT", "a");
  int16_t h = -1;
  ASSERT_EQ(DosOpen("A.TXT", DosReadOnly, h), DosOk);
  void* block = HeapGetMem(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Heap.BlocksInUse, 1u);
  StartHeadless("", dir.Path);
  EXPECT_EQ(DosOpenHandles(), 0);
  EXPECT_EQ(Heap.BlocksInUse, 0u);
  EXPECT_EQ(Heap.BytesInUse, 0u);
  void* again = HeapGetMem(8);
  HeapFreeMem(again, 8);
  EXPECT_EQ(Heap.BlocksInUse, 0u);
  EXPECT_EQ(Heap.BadFrees, 0u);
}

TEST(FreshPlatform, HeapCountsBlocksAndRefusesBadFrees) {
  TempDir dir;
  StartHeadless("", dir.Path);
  void* a = HeapGetMem(1000);
  void* b = HeapGetMem(24);
  EXPECT_EQ(Heap.BlocksInUse, 2u);
  EXPECT_EQ(Heap.BytesInUse, 1024u);
  HeapFreeMem(a, 999);
  EXPECT_EQ(Heap.BadFrees, 1u) << "the wrong size";
  EXPECT_EQ(Heap.BlocksInUse, 2u);
  HeapFreeMem(a, 1000);
  HeapFreeMem(a, 1000);
  EXPECT_EQ(Heap.BadFrees, 2u) << "freed twice";
  int local = 0;
  HeapFreeMem(&local, 4);
  EXPECT_EQ(Heap.BadFrees, 3u) << "not a heap block";
  HeapFreeMem(b, 24);
  EXPECT_EQ(Heap.BlocksInUse, 0u);
  Heap.Limit = 100;
  EXPECT_EQ(HeapGetMem(101), nullptr);
  void* c = HeapGetMem(100);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(HeapGetMem(1), nullptr);
  HeapFreeMem(c, 100);
}

}  // namespace

namespace {

// ---- What DOS sees, and where it writes -----------------------------------------------------------------

// Runs Step in a child process and gives its exit code, or -1 when it did
// not come back within five seconds (an open that waits for ever).
int InChild(const std::function<int()>& step) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(5);
    _exit(step());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A FIFO and a device (reached through a link) are no files for DOS: they
// are not found, not listed, not opened (and nothing waits for a writer or a
// reader), and no file is made over them.
TEST(DosHostEntries, OnlyRegularFilesAndDirectoriesAreSeen) {
  TempDir dir;
  StartHeadless("", dir.Path);
  WriteFile(dir / "PIC.GSG", "QZ");
  fs::create_directory(dir / "SUB.GSG");
  ASSERT_EQ(mkfifo((dir / "FIFO.GSG").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "DEV.GSG");
  uint8_t attr = 0;
  for (const char* name : {"FIFO.GSG", "DEV.GSG"}) {
    EXPECT_EQ(DosGetAttributes(name, attr), DosFileNotFound) << name;
    EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_NE(DosDelete(name), DosOk) << name;
    for (uint8_t mode : {DosReadOnly, DosWriteOnly, DosReadWrite}) {
      const int code = InChild([&] {
        int16_t h = -1;
        return DosOpen(name, mode, h) == DosOk ? 1 : 0;
      });
      EXPECT_EQ(code, 0) << name << " opened in mode " << int{mode} << (code < 0 ? ": it waited" : "");
    }
    const int code = InChild([&] {
      int16_t h = -1;
      return DosCreate(name, h) == DosOk ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << name << " created over" << (code < 0 ? ": it waited" : "");
  }
  EXPECT_EQ(Search("*.GSG", AttrAnyFile), (std::vector<std::string>{"PIC.GSG", "SUB.GSG"}));
  WriteFile(dir / "NEW.TMP", "new");
  EXPECT_EQ(DosReplace("NEW.TMP", "FIFO.GSG"), DosAccessDenied);
  EXPECT_TRUE(fs::is_fifo(dir / "FIFO.GSG"));
  EXPECT_TRUE(fs::is_symlink(dir / "DEV.GSG"));
  EXPECT_EQ(DosOpenHandles(), 0);
}

// A link inside a drive may be used where it leads into the same drive. One
// that leads out of it (to a file, to a folder, or nowhere yet) is as if it
// were not there for every write, make, rename and delete: the file outside
// stays as it was, and nothing is made outside. Reading through it is allowed.
TEST(DosHostEntries, NothingOutsideTheDriveIsWrittenThroughALink) {
  TempDir outer;
  const std::string root = outer / "drive";
  fs::create_directory(root);
  fs::create_directory(outer / "away");
  WriteFile(outer / "OUT.TXT", "outside");
  StartHeadless("", root);
  fs::create_symlink(outer / "OUT.TXT", root + "/LINK.TXT");
  fs::create_symlink(outer / "away", root + "/AWAY");
  fs::create_symlink(outer / "NEW.TXT", root + "/DANGLE.TXT");
  WriteFile(root + "/IN.TXT", "inside");
  fs::create_symlink(root + "/IN.TXT", root + "/INLINK.TXT");
  fs::create_directory(root + "/SUB");
  fs::create_symlink(root + "/SUB", root + "/SUBLINK");
  WriteFile(root + "/A.TMP", "a");

  struct Case {
    const char* Label;
    std::function<uint16_t()> Op;
  };
  int16_t h = -1;
  std::string made;
  const Case refused[] = {
      {"create over a link out", [&] { return DosCreate("LINK.TXT", h); }},
      {"open a link out for writing", [&] { return DosOpen("LINK.TXT", DosWriteOnly, h); }},
      {"open a link out for reading and writing", [&] { return DosOpen("link.txt", DosReadWrite, h); }},
      {"delete a link out", [&] { return DosDelete("LINK.TXT"); }},
      {"rename a link out", [&] { return DosRename("LINK.TXT", "OTHER.TXT"); }},
      {"rename onto a link out", [&] { return DosRename("A.TMP", "LINK.TXT"); }},
      {"replace a link out", [&] { return DosReplace("A.TMP", "LINK.TXT"); }},
      {"create in a folder out", [&] { return DosCreate("AWAY\\NEW.TXT", h); }},
      {"a temporary file in a folder out", [&] { return DosCreateTemp("AWAY\\NEW.TXT", made, h); }},
      {"create through a link to nowhere", [&] { return DosCreate("DANGLE.TXT", h); }},
  };
  for (const Case& c : refused) {
    const uint16_t err = c.Op();
    EXPECT_TRUE(err == DosFileNotFound || err == DosPathNotFound || err == DosAccessDenied) << c.Label << ": " << err;
  }
  EXPECT_EQ(DosOpenHandles(), 0);
  EXPECT_EQ(ReadFile(outer / "OUT.TXT"), "outside");
  EXPECT_TRUE(fs::is_empty(outer / "away"));
  EXPECT_FALSE(Exists(outer / "NEW.TXT"));
  EXPECT_TRUE(fs::is_symlink(root + "/LINK.TXT"));
  EXPECT_EQ(ReadFile(root + "/A.TMP"), "a");

  // Reading through the link out is allowed.
  std::string text;
  EXPECT_TRUE(DosSlurp("LINK.TXT", text));
  EXPECT_EQ(text, "outside");
  // Links that stay inside the drive are used.
  ASSERT_EQ(DosOpen("INLINK.TXT", DosWriteOnly, h), DosOk);
  uint16_t w = 0;
  DosWrite(h, "IN", 2, w);
  EXPECT_EQ(DosClose(h), DosOk);
  EXPECT_EQ(ReadFile(root + "/IN.TXT"), "INside");
  ASSERT_EQ(DosCreate("SUBLINK\\MADE.TXT", h), DosOk);
  EXPECT_EQ(DosClose(h), DosOk);
  EXPECT_TRUE(Exists(root + "/SUB/MADE.TXT"));
}

TEST(DosHostEntries, TemporaryFilesAreNewFilesBesideTheFileNamed) {
  TempDir dir;
  StartHeadless("", dir.Path);
  fs::create_directory(dir / "SUB");
  std::string first, second;
  int16_t a = -1, b = -1;
  ASSERT_EQ(DosCreateTemp("SUB\\PIC.GSG", first, a), DosOk);
  ASSERT_EQ(DosCreateTemp("sub\\other.gsg", second, b), DosOk);
  EXPECT_NE(first, second);
  for (const std::string& made : {first, second}) {
    ASSERT_EQ(made.substr(0, 4), made == first ? "SUB\\" : "sub\\") << made;
    EXPECT_TRUE(DosIsTempName(made.substr(4))) << made;
    EXPECT_TRUE(Exists(dir / ("SUB/" + made.substr(4)))) << made;
  }
  DosClose(a);
  DosClose(b);
  EXPECT_EQ(DosCreateTemp("NODIR\\PIC.GSG", first, a), DosPathNotFound);
  struct Case {
    const char* Name;
    bool Temp;
  };
  for (const Case& c : {Case{"~QM0A1B2.TMP", true}, Case{"~QM00000.TMP", true}, Case{"~QM0a1b2.TMP", false},
                        Case{"~QMNOTE.TMP", false}, Case{"~QM12345.TXT", false}, Case{"~QM1234.TMP", false},
                        Case{"~QM1234G.TMP", false}, Case{"QM123456.TMP", false}})
    EXPECT_EQ(DosIsTempName(c.Name), c.Temp) << c.Name;
}

TEST(DosHostEntries, FullNamesGiveTheDriveTheDirectoriesAndTheNameAsWritten) {
  TempDir c, d;
  StartHeadless("", c.Path);
  Machine.Drives[3] = d.Path;
  fs::create_directory(c / "Sub");
  fs::create_directory(c / "Sub/Deeper");
  fs::create_directory(d / "PICS");
  ASSERT_EQ(DosChangeDir("SUB"), DosOk);
  ASSERT_EQ(DosChangeDir("D:\\PICS"), DosOk);
  struct Case {
    const char* Path;
    const char* Full;  // nullptr: an error
  };
  const Case cases[] = {
      {"pic.gsg", "C:\\SUB\\pic.gsg"},          {"..\\X.GSG", "C:\\X.GSG"},
      {"deeper\\Y.gsg", "C:\\SUB\\DEEPER\\Y.gsg"}, {"D:Z.GSG", "D:\\PICS\\Z.GSG"},
      {"d:\\z.gsg", "D:\\z.gsg"},                {"C:\\", "C:\\"},
      {"LONGFILENAME.GSGX", "C:\\SUB\\LONGFILE.GSG"}, {"NODIR\\X.GSG", nullptr},
      {"E:\\X.GSG", nullptr},
  };
  for (const Case& k : cases) {
    std::string full = "?";
    const uint16_t err = DosFullName(k.Path, full);
    if (k.Full) {
      EXPECT_EQ(err, DosOk) << k.Path;
      EXPECT_EQ(full, k.Full) << k.Path;
    } else {
      EXPECT_NE(err, DosOk) << k.Path;
    }
  }
}

TEST(DosHostEntries, SameFileSeesThroughCaseDrivesAndLinkedFolders) {
  TempDir c;
  StartHeadless("", c.Path);
  Machine.Drives[3] = c.Path;  // D: is the same folder as C:
  WriteFile(c / "quilmara.dat", "x");
  WriteFile(c / "SUB/PIC.GSG", "x");
  fs::create_symlink(c.Path, c / "SUB/UP");
  struct Case {
    const char* A;
    const char* B;
    bool Same;
  };
  const Case cases[] = {
      {"QUILMARA.DAT", "C:\\quilmara.dat", true},  {"D:\\QUILMARA.DAT", "C:\\quilmara.dat", true},
      {"SUB\\UP\\QUILMARA.DAT", "quilmara.dat", true}, {"SUB\\..\\QUILMARA.DAT", "quilmara.dat", true},
      {"NEW.GSG", "new.gsg", true},                 {"SUB\\PIC.GSG", "PIC.GSG", false},
      {"QUILMARA.DA", "quilmara.dat", false},       {"NODIR\\QUILMARA.DAT", "quilmara.dat", false},
      {"", "quilmara.dat", false},
  };
  for (const Case& k : cases) EXPECT_EQ(DosSameFile(k.A, k.B), k.Same) << k.A << " and " << k.B;
}

// Every byte written reaches the host through its write call, and a failure
// there (a full disk) reaches the program: at the write that passes the bytes
// on, or at the close for the last of them. Enough room means no error.
TEST(DosHostWrites, AFullDiskIsReportedByTheWriteOrTheClose) {
  struct Case {
    const char* Label;
    size_t Bytes;    // written in pieces of 4000 bytes
    int64_t Room;    // bytes the disk takes
    bool Fails;
  };
  const Case cases[] = {
      {"a small file on a full disk", 30, 0, true},
      {"a small file on a disk with room", 30, 30, false},
      {"a small file that does not fit", 30, 29, true},
      {"a large file on a full disk", 200000, 0, true},
      {"a large file that fills the disk halfway", 200000, 100000, true},
      {"a large file whose last bytes do not fit", 200000, 199999, true},
      {"a large file that just fits", 200000, 200000, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    StartHeadless("", dir.Path);
    FillDiskAfter(c.Room);
    int16_t h = -1;
    ASSERT_EQ(DosCreate("F.BIN", h), DosOk) << c.Label;
    const std::string piece(4000, 'x');
    bool failed = false;
    for (size_t done = 0; done < c.Bytes && !failed; done += 4000) {
      const auto n = static_cast<uint16_t>(std::min<size_t>(4000, c.Bytes - done));
      uint16_t written = 0;
      failed = DosWrite(h, piece.data(), n, written) != DosOk || written != n;
    }
    failed = DosClose(h) != DosOk || failed;
    EXPECT_EQ(failed, c.Fails) << c.Label;
    if (!c.Fails) {
      EXPECT_EQ(ReadFile(dir / "F.BIN").size(), c.Bytes) << c.Label;
    }
    EXPECT_EQ(DosOpenHandles(), 0) << c.Label;
  }
}

}  // namespace
