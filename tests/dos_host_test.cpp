// What DOS sees of the host and where it writes: FIFOs, devices and links
// to them are no files, nothing outside a drive is written through a link,
// temporary files beside the file named, full names, the same file seen
// through case, drives and linked folders, and a full disk.
#include "machine/dos.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/path.h"
#include "dos_support.h"
#include "machine/config.h"
#include "machine/hostfiles.h"
#include "support.h"

namespace fs = std::filesystem;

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

// A temporary file is held from its making until it is renamed or deleted,
// also after its handle is closed: no cleaner of leftovers takes it, neither
// of this process nor of another. A leftover that nobody holds goes, and so
// does nothing else: not a file of another name, not a link, not a folder.
TEST(DosHostEntries, ATemporaryFileIsHeldUntilItIsRenamedOrDeleted) {
  TempDir dir;
  StartHeadless("", dir.Path);
  std::string temp, other;
  int16_t h = -1;
  ASSERT_EQ(DosCreateTemp("PIC.GSG", temp, h), DosOk);
  ASSERT_EQ(DosClose(h), DosOk);
  EXPECT_EQ(DosDeleteLeftover(temp), DosAccessDenied) << "held by this process";
  EXPECT_EQ(InChild([&] { return HostRemoveUnheldFile(dir / temp) ? 1 : 0; }), 0) << "held for another process";
  EXPECT_TRUE(Exists(dir / temp));
  ASSERT_EQ(DosReplace(temp, "PIC.GSG"), DosOk);
  EXPECT_EQ(InChild([&] {
              const int fd = open((dir / "PIC.GSG").c_str(), O_RDONLY);
              return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
            }),
            0)
      << "the file saved is held no more";

  ASSERT_EQ(DosCreateTemp("PIC.GSG", other, h), DosOk);
  ASSERT_EQ(DosClose(h), DosOk);
  ASSERT_EQ(DosDelete(other), DosOk);
  // What a killed save leaves: a file of the temporary form that nobody holds.
  WriteFile(dir / "~QM0A1B2.TMP", "left");
  EXPECT_EQ(DosDeleteLeftover("~QM0A1B2.TMP"), DosOk);
  EXPECT_FALSE(Exists(dir / "~QM0A1B2.TMP"));
  // One held by a save of another program's: it stays.
  HostFileError why;
  const int held = HostOpenFile(dir / "~QM0C3D4.TMP", HostOpen::CreateNew, why);
  ASSERT_GE(held, 0);
  EXPECT_EQ(InChild([&] { return DosDeleteLeftover("~QM0C3D4.TMP") == DosOk ? 1 : 0; }), 0);
  EXPECT_TRUE(Exists(dir / "~QM0C3D4.TMP"));
  HostCloseFile(held);
  EXPECT_EQ(DosDeleteLeftover("~QM0C3D4.TMP"), DosOk);
  fs::create_directory(dir / "~QM0E5F6.TMP");
  fs::create_symlink(dir / "PIC.GSG", dir / "~QM01234.TMP");
  EXPECT_NE(DosDeleteLeftover("~QM0E5F6.TMP"), DosOk);
  EXPECT_NE(DosDeleteLeftover("~QM01234.TMP"), DosOk);
  EXPECT_TRUE(fs::is_directory(dir / "~QM0E5F6.TMP"));
  EXPECT_TRUE(fs::is_symlink(dir / "~QM01234.TMP"));
  EXPECT_TRUE(Exists(dir / "PIC.GSG"));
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
