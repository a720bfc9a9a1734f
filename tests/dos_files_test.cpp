// DOS files over host folders: read-only files and directories, rename and
// replace, the fault switch, text lines, and a fresh platform's open files
// and heap.
#include "machine/dos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_support.h"
#include "machine/heap.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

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
  // The lower-case name still finds LOCKED.GSG, so the call meets an existing read-only file and
  // must be refused before its contents are cut to nothing.
  EXPECT_EQ(DosCreate("locked.gsg", h), DosAccessDenied);
  EXPECT_EQ(DosDelete("LOCKED.GSG"), DosAccessDenied);
  // The read-only mark protects the target of a replace too. The refusal must come before anything
  // moves, so OTHER.GSG has to be there afterwards.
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
  // Only opening, creating and deleting are refused: the attributes of a directory can still be
  // read, and they tell it from a file.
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
  // Unlike the rename above, a replace may overwrite. The lower-case names reach the upper-case
  // host files, and the result is found under B.GSG.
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
  // Each round starts with a new folder and platform and moves the fault one operation further.
  // The operations before the n-th succeed, so the n-th is reached in every round.
  for (int n = 1; n <= 9; ++n) {
    TempDir dir;
    StartHeadless("", dir.Path);
    WriteFile(dir / "KEEP.TXT", "keep");
    // Set after the setup, so that the count starts at the create below; n counts from 1.
    Dos.Faults = DosFaultSwitch{n, 0};
    int16_t h = -1;
    uint16_t done = 0;
    int32_t pos = 0;
    uint8_t attr = 0;
    char buf[8];
    int failed = 0;
    // Only the first failure is kept, because one failure can bring on others: with n = 1 there is
    // no file for the later steps to open. The attribute read after each step would shift the
    // count if it were counted: with n = 2 it would take the fault meant for the write, and failed
    // would stay 0.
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
    // For n = 3 and n = 7 this shows that a close which reports an error still gives its handle
    // back.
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
    // The lines without their ends, each cut to Max bytes. Text before the end of the file counts
    // as a line even with no line end.
    V Lines;
    std::string AfterFirst;  // what plain reads give after the first line
    // Bytes beyond Max are read and dropped, not handed out as a further line: with 3, "ABCDEF\nG"
    // gives "ABC" and then "G".
    size_t Max = 255;
  };
  const std::string x300(300, 'x');
  // A CR takes a following LF with it, but no other byte. In "A\r\r\nB" the first CR ends "A", the
  // second CR and the LF together end an empty line, and "B" is left. The binary case gives its
  // length because it starts with a zero byte; 0x1A is plain data there, not an end of file.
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
    // The bound of ten lines stops a reader that never reports the end; the longest case has four.
    V lines;
    std::string line;
    while (lines.size() < 10 && DosReadLine(h, line, c.Max)) lines.push_back(line);
    EXPECT_EQ(lines, c.Lines) << c.Label;
    EXPECT_FALSE(DosReadLine(h, line, c.Max)) << c.Label << ": still at the end";
    DosClose(h);

    ASSERT_EQ(DosOpen("T.TXT", DosReadOnly, h), DosOk);
    // The result is not checked, since the empty file has no first line; its position must then be
    // 0.
    DosReadLine(h, line, c.Max);
    int32_t pos = -1;
    EXPECT_EQ(DosSeek(h, 0, DosSeekCurrent, pos), DosOk) << c.Label;
    // For "A\rBCD" this is 5 - 3 = 2: the reader has to look at the "B" to see that no LF follows
    // the CR, and must give it back.
    EXPECT_EQ(pos, static_cast<int32_t>(c.Bytes.size() - c.AfterFirst.size())) << c.Label;
    // Larger than the longest case (308 bytes), so one read takes all that is left.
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
  // Set after the open, so the third operation falls inside the line read. Bytes already read do
  // not make a line then, unlike at a plain end of file.
  Dos.Faults = DosFaultSwitch{3, 0};
  std::string line;
  EXPECT_FALSE(DosReadLine(h, line, 255));
  DosClose(h);
}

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
  // The handle and the block are left open on purpose: the new start must drop both, and neither
  // may be used after it.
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
  // The sizes asked for are summed as they are, 1000 + 24, with nothing added for rounding or
  // bookkeeping.
  EXPECT_EQ(Heap.BytesInUse, 1024u);
  // A refused free changes nothing but the counter, so the block can still be freed with its right
  // size below.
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
  // The limit holds for all blocks together: with nothing in use 101 bytes are too many and 100
  // just fit, after which even one more byte is refused.
  Heap.Limit = 100;
  EXPECT_EQ(HeapGetMem(101), nullptr);
  void* c = HeapGetMem(100);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(HeapGetMem(1), nullptr);
  HeapFreeMem(c, 100);
}


}  // namespace
