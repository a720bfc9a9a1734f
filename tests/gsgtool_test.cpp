// quilmara-gsg: info, PNG export and import, their messages and exit codes,
// and pictures that cross over to and from ImageMagick.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "gsgtool.h"
#include "gsgtool_support.h"
#include "support.h"

namespace {

std::string Gsg(uint16_t w, uint16_t h, uint8_t t, const std::string& pixels) {
  std::string s = {'Q', 'Z', static_cast<char>(w >> 8), static_cast<char>(w & 0xFF), static_cast<char>(h >> 8),
                   static_cast<char>(h & 0xFF), static_cast<char>(t)};
  return s + std::string(13, '\0') + pixels;
}

std::string AllValues() {
  std::string p;
  for (int i = 0; i < 16 * 3; ++i) p += static_cast<char>(i % 16);
  return p;
}

TEST(GsgTool, InfoTellsTheHeaderAndWhetherTheSizeMatches) {
  TempDir d;
  WriteFile(d / "ok.gsg", Gsg(16, 3, 5, AllValues()));
  WriteFile(d / "short.gsg", Gsg(16, 3, 0, AllValues().substr(0, 40)));
  std::string out;
  EXPECT_EQ(GsgCommand({"info", d / "ok.gsg"}, &out), 0);
  EXPECT_EQ(out, "width 16\nheight 3\ntransparent colour 5\nsize matches the header (48 pixel bytes)\n");
  EXPECT_EQ(GsgCommand({"info", d / "short.gsg"}, &out), 0);
  EXPECT_NE(out.find("does not match the header: 40 pixel bytes, the header promises 48"), std::string::npos);
}

TEST(GsgTool, BadInputGivesAClearMessageAndANonZeroExit) {
  TempDir d;
  WriteFile(d / "not.gsg", "PK\x03\x04 a zip file, not a picture");
  WriteFile(d / "short.gsg", Gsg(16, 3, 0, "\x01\x02"));
  WriteFile(d / "empty.gsg", Gsg(0, 3, 0, ""));
  WriteFile(d / "ok.gsg", Gsg(16, 3, 0, AllValues()));
  WriteFile(d / "not.png", "\x89PNX not really");
  std::string png = "\x89PNG\r\n\x1a\n";
  WriteFile(d / "cut.png", png + std::string("\0\0\0\x0dIHDR\0\0", 10));
  std::filesystem::create_directory(d / "ro");
  struct Case {
    std::vector<std::string> Args;
    int Code;
    const char* Says;
  };
  const Case cases[] = {
      {{}, 2, "usage"},
      {{"paint"}, 2, "usage"},
      {{"info", d / "missing.gsg"}, 1, "cannot read"},
      {{"info", d / "not.gsg"}, 1, "is not a GSG picture"},
      {{"to-png", d / "short.gsg", d / "o.png"}, 1, "is truncated"},
      {{"to-png", d / "empty.gsg", d / "o.png"}, 1, "empty picture"},
      {{"to-png", d / "ok.gsg", d / "o.png", "--background", "16"}, 2, "0 ... 15"},
      {{"to-png", d / "ok.gsg", d / "o.png", "--background", "x"}, 2, "0 ... 15"},
      {{"to-png", d / "ok.gsg", d / "nodir/o.png"}, 1, "cannot write"},
      {{"from-png", d / "not.png", d / "o.gsg"}, 1, "not a PNG picture"},
      {{"from-png", d / "cut.png", d / "o.gsg"}, 1, "damaged or truncated"},
      {{"from-png", d / "ok.gsg", d / "o.gsg"}, 1, "not a PNG picture"},
      {{"from-png", d / "missing.png", d / "o.gsg"}, 1, "cannot read"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(GsgCommand(c.Args, nullptr, &err), c.Code) << (c.Args.empty() ? "" : c.Args[0]) << " " << c.Says;
    EXPECT_NE(err.find(c.Says), std::string::npos) << err;
  }
  EXPECT_FALSE(Exists(d / "o.png"));
  EXPECT_FALSE(Exists(d / "o.gsg"));
}

// Cut inside its pixel data, a PNG fails after the reader has made its row
// buffers; they are freed all the same (the sanitized test run sees a leak).
TEST(GsgTool, APngCutInItsPixelDataIsRefusedAndChangesNothing) {
  TempDir d;
  WriteFile(d / "ok.gsg", Gsg(16, 3, 0, AllValues()));
  ASSERT_EQ(GsgCommand({"to-png", d / "ok.gsg", d / "ok.png"}), 0);
  const std::string whole = ReadFile(d / "ok.png");
  ASSERT_GT(whole.size(), 60u);
  for (size_t keep : {whole.size() - 12, whole.size() - 20, size_t{60}}) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
    GsgPicture p;
    EXPECT_EQ(ReadPngBytes(cut, p, 0, 0).Why, "a damaged or truncated PNG picture") << keep;
    EXPECT_EQ(p.Width, 0) << keep;
    EXPECT_TRUE(p.Pixels.empty()) << keep;
  }
}

TEST(GsgTool, PngExportAndImportGiveBackTheSamePixels) {
  TempDir d;
  const std::string pixels = AllValues();
  WriteFile(d / "a.gsg", Gsg(16, 3, 0, pixels));
  ASSERT_EQ(GsgCommand({"to-png", d / "a.gsg", d / "a.png"}), 0);
  Snapshot s;
  ASSERT_TRUE(ReadSnapshot(d / "a.png", s));
  ASSERT_EQ(s.Width, 16);
  ASSERT_EQ(s.Height, 3);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(s.Pixels[static_cast<size_t>(i)], i % 16);
  EXPECT_EQ(s.Palette[0], 0x000000u);
  EXPECT_EQ(s.Palette[6], 0xAA5500u);
  ASSERT_EQ(GsgCommand({"from-png", d / "a.png", d / "b.gsg"}), 0);
  EXPECT_EQ(ReadFile(d / "b.gsg"), ReadFile(d / "a.gsg"));
  // Value 0 shown in another colour.
  ASSERT_EQ(GsgCommand({"to-png", d / "a.gsg", d / "c.png", "--background", "1"}), 0);
  ASSERT_TRUE(ReadSnapshot(d / "c.png", s));
  EXPECT_EQ(s.Palette[0], 0x0000AAu);
  EXPECT_EQ(s.Pixels[0], 0);
}

TEST(GsgTool, ImportTakesTheNearestColourAndRefusesWhatDoesNotFit) {
  struct Case {
    uint8_t R, G, B, Value;
  };
  const Case cases[] = {{0, 0, 0, 0},       {255, 255, 255, 15}, {170, 85, 0, 6},    {160, 90, 10, 6},
                        {90, 90, 90, 8},    {200, 200, 200, 7},  {250, 240, 100, 14}, {0, 0, 120, 1}};
  for (const Case& c : cases) EXPECT_EQ(NearestColour(c.R, c.G, c.B), c.Value) << int(c.R) << " " << int(c.G);
  TempDir d;
  ASSERT_EQ(std::system(("convert -size 641x10 xc:red " + (d / "wide.png")).c_str()), 0);
  ASSERT_EQ(std::system(("convert -size 4001x1 xc:red " + (d / "huge.png")).c_str()), 0);
  std::string err;
  EXPECT_EQ(GsgCommand({"from-png", d / "wide.png", d / "w.gsg"}, nullptr, &err), 1);
  EXPECT_NE(err.find("larger than the program's screen"), std::string::npos) << err;
  EXPECT_EQ(GsgCommand({"from-png", d / "huge.png", d / "h.gsg"}, nullptr, &err), 1);
  EXPECT_NE(err.find("at most 4000 wide"), std::string::npos) << err;
  EXPECT_EQ(GsgCommand({"from-png", d / "wide.png", d / "w.gsg", "--force"}), 0);
  EXPECT_EQ(ReadFile(d / "w.gsg").size(), 20u + 641 * 10);
  EXPECT_EQ(GsgCommand({"from-png", d / "huge.png", d / "h.gsg", "--force"}), 0);
}

TEST(GsgTool, PicturesCrossOverToAndFromImageMagick) {
  TempDir d;
  // Made by ImageMagick: an RGB picture of four colour bars, and one with alpha.
  ASSERT_EQ(std::system(("convert -size 8x2 xc:'#AA0000' xc:'#00AA00' xc:'#FFFF55' xc:'#555555' +append " +
                         (d / "bars.png")).c_str()),
            0);
  ASSERT_EQ(GsgCommand({"from-png", d / "bars.png", d / "bars.gsg"}), 0);
  std::string g = ReadFile(d / "bars.gsg");
  ASSERT_EQ(g.size(), 20u + 32 * 2);
  EXPECT_EQ(static_cast<uint8_t>(g[3]), 32);
  const int expect[4] = {4, 2, 14, 8};
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(g[20 + row * 32 + x], expect[x / 8]) << x;
  ASSERT_EQ(std::system(("convert -size 4x4 xc:none " + (d / "clear.png")).c_str()), 0);
  ASSERT_EQ(GsgCommand({"from-png", d / "clear.png", d / "clear.gsg"}), 0);
  EXPECT_EQ(ReadFile(d / "clear.gsg").substr(20), std::string(16, '\0'));

  // Ours, opened by ImageMagick: the colours it reads back are the standard ones.
  WriteFile(d / "all.gsg", Gsg(16, 1, 0, AllValues().substr(0, 16)));
  ASSERT_EQ(GsgCommand({"to-png", d / "all.gsg", d / "all.png"}), 0);
  ASSERT_EQ(std::system(("convert " + (d / "all.png") + " -depth 8 rgb:" + (d / "all.rgb")).c_str()), 0);
  std::string rgb = ReadFile(d / "all.rgb");
  ASSERT_EQ(rgb.size(), 48u);
  const uint8_t want[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                               {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                               {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                               {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<uint8_t>(rgb[static_cast<size_t>(i * 3 + c)]), want[i][c]) << i;
}

// ---------------------------------------------------------------- what the tool refuses

// The built tool run as a child in the folder Dir, with its address space
// limited (where the sanitizers do not need far more); its exit code (-signal
// when it was killed), standard output and standard error.
struct ToolResult {
  int Code = -1;
  std::string Out, Err;
};
ToolResult RunTool(const TempDir& dir, const std::vector<std::string>& args, int64_t memory) {
  const std::string out = dir / "tool.out", err = dir / "tool.err";
  const pid_t pid = fork();
  if (pid == 0) {
    if (memory > 0 && !SanitizedBuild()) {
      const rlimit limit{static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
      setrlimit(RLIMIT_AS, &limit);
    }
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    const std::string exe = std::string(QUILMARA_BUILD_DIR) + "/quilmara-gsg";
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ToolResult r;
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  return r;
}

// What cannot be read is answered with a message and exit code 1, never by
// an abort: a directory, and a file whose reading fails (reading
// /proc/self/mem from its start is an I/O error).
TEST(GsgTool, UnreadableInputsAreAnsweredWithAMessage) {
  TempDir d;
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  };
  const Case cases[] = {
      {{"info", d.Path}, "is a directory"},
      {{"to-png", d.Path, d / "o.png"}, "is a directory"},
      {{"from-png", d.Path, d / "o.gsg"}, "is a directory"},
      {{"info", "/proc/self/mem"}, "cannot read /proc/self/mem"},
      {{"to-png", "/proc/self/mem", d / "o.png"}, "cannot read /proc/self/mem"},
      {{"from-png", "/proc/self/mem", d / "o.gsg"}, "cannot read /proc/self/mem"},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunTool(d, c.Args, 0);
    EXPECT_EQ(r.Code, 1) << c.Args[0] << " " << c.Args[1];
    EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "") << c.Args[0];
  }
  EXPECT_FALSE(Exists(d / "o.png"));
  EXPECT_FALSE(Exists(d / "o.gsg"));
}

// A PNG of the given size whose first chunk after the header is a text chunk
// of Text bytes.
std::string PngWithText(const TempDir& d, size_t text) {
  WriteFile(d / "small.gsg", Gsg(16, 3, 0, AllValues()));
  EXPECT_EQ(GsgCommand({"to-png", d / "small.gsg", d / "small.png"}), 0);
  const std::string png = ReadFile(d / "small.png");
  std::string chunk = "tEXt";
  chunk += "Comment";
  chunk += '\0';
  chunk += std::string(text - 8, 'x');
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
  // The signature (8 bytes) and the header chunk (25 bytes) come first.
  return png.substr(0, 33) + be32(static_cast<uint32_t>(text)) + chunk + be32(static_cast<uint32_t>(crc)) +
         png.substr(33);
}

// What the tool holds in memory is bounded by what it writes: info reads
// the header of a file that claims 65535 x 65535 pixels (a sparse file of
// 4 GB) and nothing more; to-png refuses it before reading its pixels; a PNG
// with a text chunk of 40 MB is read as it is decoded, the chunk skipped.
// All in an address space of 64 MB.
TEST(GsgTool, MemoryIsBoundedByWhatItWrites) {
  TempDir d;
  WriteFile(d / "huge.gsg", Gsg(65535, 65535, 0, "\x01\x02\x03"));
  std::filesystem::resize_file(d / "huge.gsg", 20 + uint64_t{65535} * 65535);
  WriteFile(d / "text.png", PngWithText(d, 40u << 20));
  const int64_t memory = int64_t{64} << 20;

  ToolResult r = RunTool(d, {"info", d / "huge.gsg"}, memory);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "width 65535\nheight 65535\ntransparent colour 0\nsize matches the header (4294836225 pixel bytes)\n");

  r = RunTool(d, {"to-png", d / "huge.gsg", d / "huge.png"}, memory);
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("65535 x 65535 pixels, more than the 16777216 a conversion takes"), std::string::npos)
      << r.Err;
  EXPECT_FALSE(Exists(d / "huge.png"));

  r = RunTool(d, {"from-png", d / "text.png", d / "text.gsg"}, memory);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(ReadFile(d / "text.gsg"), ReadFile(d / "small.gsg"));
}

// An output that is there and is not a regular file is refused and left as
// it is: a FIFO (which nobody reads), a link (and the file it leads to), a
// directory. "-" for to-png is standard output.
TEST(GsgTool, OutputsThatAreNoRegularFilesAreRefusedAndDashIsStandardOutput) {
  TempDir d;
  WriteFile(d / "a.gsg", Gsg(16, 3, 0, AllValues()));
  ASSERT_EQ(GsgCommand({"to-png", d / "a.gsg", d / "a.png"}), 0);
  ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0644), 0);
  WriteFile(d / "target", "someone else's");
  std::filesystem::create_symlink(d / "target", d / "link");
  std::filesystem::create_directory(d / "dir");
  for (const std::string& output : {d / "fifo", d / "link", d / "dir"}) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"to-png", d / "a.gsg", output},
                                                 std::vector<std::string>{"from-png", d / "a.png", output}}) {
      std::string err;
      EXPECT_EQ(GsgCommand(args, nullptr, &err), 1) << args[0] << " " << output;
      EXPECT_NE(err.find(output + " exists and is not a regular file"), std::string::npos) << err;
    }
  }
  EXPECT_EQ(ReadFile(d / "target"), "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(d / "link"));
  EXPECT_TRUE(std::filesystem::is_fifo(d / "fifo"));

  const ToolResult r = RunTool(d, {"to-png", d / "a.gsg", "-"}, 0);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, ReadFile(d / "a.png"));
  EXPECT_FALSE(Exists(d / "-"));
}

TEST(GsgTool, HelpTellsTheCommandsAndTheLimits) {
  std::string out, err;
  EXPECT_EQ(GsgCommand({"--help"}, &out, &err), 0);
  EXPECT_EQ(err, "");
  for (const char* says : {"info FILE.gsg", "to-png FILE.gsg OUT.png", "from-png IN.png OUT.gsg", "may be -",
                           "more than 16777216 pixels", "not a regular file"})
    EXPECT_NE(out.find(says), std::string::npos) << says;
}

}  // namespace
