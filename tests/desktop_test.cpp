// The program on the desktop: its icon in every size against the icon's pixel
// source, the installed menu entry, AppStream entry and manual pages, and an
// install manifest that lists every installed file.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "install_support.h"
#include "support.h"

namespace {

// The pixel source and the pictures compared with it are read from the source tree, so the icon
// test needs no installation.
const std::string kIcons = (kSourceDir / "packaging/icons").string();

// The icon's pixel source: its palette and its pixels, -1 transparent.
struct PixelSource {
  // Colours as 0xRRGGBB without alpha; Shown adds the opaque alpha byte. A pixel's value is an
  // index into this list, so its order matters.
  std::vector<uint32_t> Palette;
  // Counts the pixel rows while reading and then serves as the row stride in At, which is right
  // only for a square picture.
  int Size = 0;
  std::vector<int> Pixels;
  // Row-major and without a bounds check: both coordinates must lie in 0..Size-1.
  int At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Size + x]; }
};

PixelSource ReadPixelSource() {
  PixelSource s;
  std::istringstream in(ReadFile(kIcons + "/quilmara.pixels"));
  std::string line;
  while (std::getline(in, line)) {
    // The empty test comes first, so line[0] is read only from a line that has a character.
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("palette ", 0) == 0) {
      std::istringstream words(line.substr(8));
      std::string hex;
      while (words >> hex) s.Palette.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
      // Without this the palette line would also be read as a row of pixels, and std::stoi would
      // throw at its 'p'.
      continue;
    }
    ++s.Size;
    // One hexadecimal digit per pixel, so a picture can use at most 16 colours: 'a' becomes 10,
    // '.' becomes -1. A character that is neither makes std::stoi throw, which fails the test.
    for (char c : line) s.Pixels.push_back(c == '.' ? -1 : std::stoi(std::string(1, c), nullptr, 16));
  }
  return s;
}

// A PNG file decoded to 0xAARRGGBB pixels.
bool ReadRgba(const std::string& path, int& width, int& height, std::vector<uint32_t>& pixels) {
  png_image image{};
  // libpng's simplified reader wants the version set and the rest of the structure zeroed before
  // the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls: libpng converts whatever the file holds to this format, and
  // PNG_IMAGE_SIZE below depends on it.
  image.format = PNG_FORMAT_ARGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A stride of 0 means rows without padding, which the loop below relies on. The output arguments
  // are written only after this succeeds, so a failed read leaves them as they were.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return false;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels.clear();
  // The bytes lie in memory as A, R, G, B, and shifting them together gives the same value on a
  // host of either byte order: FF 12 34 56 becomes 0xFF123456.
  for (size_t i = 0; i + 3 < bytes.size(); i += 4)
    pixels.push_back(uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 |
                     bytes[i + 3]);
  return true;
}

// What the icon shows at (x, y) as 0xAARRGGBB: transparent, or a colour.
uint32_t Shown(const PixelSource& s, int c) { return c < 0 ? 0 : 0xFF000000u | s.Palette[static_cast<size_t>(c)]; }

TEST(Desktop, TheIconIsItsPixelSourceInTheProgramsColoursAtEverySize) {
  const PixelSource source = ReadPixelSource();
  ASSERT_EQ(source.Size, 16);
  ASSERT_EQ(source.Pixels.size(), 16u * 16u) << "every row of the source has 16 pixels";
  // The colours are the program's own: those of its screen with the
  // background black.
  RunOptions o;
  o.Script = "wait 20\nsnap screen.png\nclick 262 235\nwait 20\nclose\nwait 20\nclick 227 235\nwait 20\nkey x\n";
  const RunResult run = RunQuilmara(o);
  Snapshot screen;
  ASSERT_TRUE(ReadSnapshot(run / "screen.png", screen));
  EXPECT_EQ(source.Palette, screen.Palette);

  for (int size : {16, 32, 48, 64, 128, 192, 256, 512}) {
    const std::string file = "quilmara-" + std::to_string(size) + ".png";
    int w = 0, h = 0;
    std::vector<uint32_t> got;
    ASSERT_TRUE(ReadRgba(kIcons + "/" + file, w, h, got)) << file;
    ASSERT_EQ(w, size) << file;
    ASSERT_EQ(h, size) << file;
    const int scale = size / source.Size;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        ASSERT_EQ(got[static_cast<size_t>(y) * size + x], Shown(source, source.At(x / scale, y / scale)))
            << file << " at (" << x << ", " << y << "): run `make icons` after a change of quilmara.pixels";
  }

  // The SVG: its rectangles, painted on a 16 x 16 grid, give the same pixels.
  const std::string svg = ReadFile(kIcons + "/quilmara.svg");
  ASSERT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos);
  std::vector<uint32_t> painted(256, 0);
  const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>)re");
  for (std::sregex_iterator m(svg.begin(), svg.end(), rect), end; m != end; ++m) {
    const int x = std::stoi((*m)[1]), y = std::stoi((*m)[2]), w = std::stoi((*m)[3]), h = std::stoi((*m)[4]);
    for (int j = y; j < y + h && j < 16; ++j)
      for (int i = x; i < x + w && i < 16; ++i)
        painted[static_cast<size_t>(j) * 16 + i] = 0xFF000000u | static_cast<uint32_t>(std::stoul((*m)[5], nullptr, 16));
  }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(painted[static_cast<size_t>(y) * 16 + x], Shown(source, source.At(x, y)))
          << "quilmara.svg at (" << x << ", " << y << "): run `make icons`";
}

// The page's app icons that a system may cut to a circle or any shape: no
// pixel transparent, the picture at a whole scale in the middle, all of it
// within the circle of two fifths of the size around the middle, on the
// page's bar colour.
TEST(Desktop, TheMaskableIconsHoldThePictureWithinTheMiddleCircle) {
  const PixelSource source = ReadPixelSource();
  const uint32_t ground = 0xFF222222u;
  for (int size : {192, 512}) {
    const std::string file = "quilmara-maskable-" + std::to_string(size) + ".png";
    int w = 0, h = 0;
    std::vector<uint32_t> got;
    ASSERT_TRUE(ReadRgba(kIcons + "/" + file, w, h, got)) << file;
    ASSERT_EQ(w, size) << file;
    ASSERT_EQ(h, size) << file;
    // The picture's box: where the first and last pixels that are not the ground are.
    int left = size, top = size, right = -1, bottom = -1;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(got[static_cast<size_t>(y) * size + x] >> 24, 0xFFu) << file << " at (" << x << ", " << y << ")";
        if (got[static_cast<size_t>(y) * size + x] == ground) continue;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
    // The source's outer ring has transparent corners only: its box is the whole source.
    const int side = right - left + 1;
    ASSERT_EQ(side, bottom - top + 1) << file;
    ASSERT_EQ(side % source.Size, 0) << file << ": a whole scale";
    const int scale = side / source.Size;
    EXPECT_EQ(left, size - right - 1) << file << ": in the middle";
    EXPECT_EQ(top, size - bottom - 1) << file << ": in the middle";
    const double half = side / 2.0;
    EXPECT_LE(half * std::sqrt(2.0), 0.4 * size) << file << ": the corners within the circle";
    EXPECT_GT((half + source.Size / 2.0) * std::sqrt(2.0), 0.4 * size) << file << ": the largest whole scale";
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const int c = source.At(x / scale, y / scale);
        ASSERT_EQ(got[static_cast<size_t>(y + top) * size + x + left], c < 0 ? ground : Shown(source, c))
            << file << " at (" << x + left << ", " << y + top << "): run `make icons`";
      }
  }
}

// The files an installation holds beside the program and its run-time files.
const char* const kDesktopFiles[] = {
    "share/applications/quilmara.desktop",
    "share/icons/hicolor/16x16/apps/quilmara.png",
    "share/icons/hicolor/32x32/apps/quilmara.png",
    "share/icons/hicolor/48x48/apps/quilmara.png",
    "share/icons/hicolor/64x64/apps/quilmara.png",
    "share/icons/hicolor/128x128/apps/quilmara.png",
    "share/icons/hicolor/256x256/apps/quilmara.png",
    "share/icons/hicolor/scalable/apps/quilmara.svg",
    "share/metainfo/io.github.quilmara.quilmara.metainfo.xml",
    "share/mime/packages/quilmara.xml",
    "share/thumbnailers/quilmara.thumbnailer",
    "share/man/man6/quilmara.6.gz",
    "share/man/man1/quilmara-gsg.1.gz",
    "share/doc/quilmara/copyright",
    "share/doc/quilmara/changelog.gz",
    "share/doc/quilmara/manual.md",
    "share/doc/quilmara/manual.zh.md",
};

TEST(Desktop, TheInstallManifestListsEveryInstalledFileSoThatAnUninstallLeavesNone) {
  TempDir prefix;
  // The default component's own manifest file, which no other test writes.
  ASSERT_EQ(Shell("cmake -DCMAKE_INSTALL_PREFIX=" + Quoted(prefix.Path) +
                  " -DCMAKE_INSTALL_COMPONENT=Unspecified -P " + Quoted(std::string(QUILMARA_BUILD_DIR) +
                  "/cmake_install.cmake")),
            0);
  std::set<std::string> listed;
  std::istringstream manifest(ReadFile(std::string(QUILMARA_BUILD_DIR) + "/install_manifest_Unspecified.txt"));
  // The manifest holds full paths. Taken relative to the prefix, they have the form of the list
  // above, such as share/man/man6/quilmara.6.
  for (std::string line; std::getline(manifest, line);)
    if (!line.empty()) listed.insert(std::filesystem::relative(line, prefix.Path).string());
  const std::set<std::string> installed = FilesUnder(prefix.Path);
  // Equality works both ways: an installed file missing from the manifest would outlive an
  // uninstall, and a listed one that was not installed fails too.
  EXPECT_EQ(listed, installed);
  // The comparison above would still hold if a file were missing from both sets, so the expected
  // ones are looked up by name.
  for (const char* f : kDesktopFiles) EXPECT_EQ(installed.count(f), 1u) << f;
}

TEST(Desktop, TheMenuEntryAndTheAppStreamEntryAreValidAndNameWhatIsInstalled) {
  TempDir scratch;
  // A prefix with a blank: the entry's Exec quotes it.
  const std::string prefix = scratch / "my apps";
  ASSERT_EQ(InstallBuild(prefix), 0);
  const std::string entry = prefix + "/share/applications/quilmara.desktop";
  const std::string text = ReadFile(entry);
  EXPECT_NE(text.find("\nExec=\"" + prefix + "/bin/quilmara\" %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMimeType=image/x-quilmara-gsg;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=quilmara\n"), std::string::npos) << text;
  std::string out;
  if (Shell("command -v desktop-file-validate") == 0) {
    EXPECT_EQ(Shell("desktop-file-validate " + Quoted(entry), &out), 0) << out;
  }

  const std::string metainfo = prefix + "/share/metainfo/io.github.quilmara.quilmara.metainfo.xml";
  ASSERT_EQ(Shell("command -v appstreamcli"), 0) << "appstreamcli (Debian's package appstream) is needed";
  EXPECT_EQ(Shell("appstreamcli validate --no-net --pedantic " + Quoted(metainfo), &out), 0) << out;
  EXPECT_NE(out.find("Validation was successful."), std::string::npos) << out;
  const std::string info = ReadFile(metainfo);
  EXPECT_NE(info.find("<launchable type=\"desktop-id\">quilmara.desktop</launchable>"), std::string::npos);
  EXPECT_NE(info.find("<project_license>MIT</project_license>"), std::string::npos);
  // Each screenshot is a picture of docs/.
  const std::regex image(R"(<image>[^<]*/docs/([^<]+\.png)</image>)");
  int screenshots = 0;
  for (std::sregex_iterator m(info.begin(), info.end(), image), end; m != end; ++m, ++screenshots)
    EXPECT_TRUE(Exists((kSourceDir / "docs" / (*m)[1].str()).string())) << (*m)[1];
  EXPECT_GE(screenshots, 1);
}

TEST(Desktop, TheManualPagesRenderWithoutWarningsAndNameEverySettingAndCommand) {
  TempDir prefix;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  for (const char* page : {"share/man/man6/quilmara.6.gz", "share/man/man1/quilmara-gsg.1.gz"}) {
    std::string out;
    EXPECT_EQ(Shell("man --warnings -E UTF-8 -l " + Quoted(prefix / page) + " >/dev/null", &out), 0) << page;
    EXPECT_EQ(out, "") << page << " renders with warnings";
  }
  // Every setting the README names is in quilmara(6), and the other way round
  // (the build's own options, -DQUILMARA_..., are no settings of the program).
  const std::regex setting("QUILMARA_[A-Z_]*[A-Z]");
  auto settings = [&](const std::string& text) {
    std::set<std::string> names;
    for (std::sregex_iterator m(text.begin(), text.end(), setting), end; m != end; ++m)
      if (m->position() < 2 || text.compare(static_cast<size_t>(m->position()) - 2, 2, "-D") != 0)
        names.insert(m->str());
    return names;
  };
  auto unzipped = [&](const std::string& page) {
    std::string text;
    EXPECT_EQ(Shell("gzip -dc " + Quoted(prefix / page), &text), 0) << page;
    return text;
  };
  EXPECT_EQ(settings(unzipped("share/man/man6/quilmara.6.gz")), settings(ReadFile((kSourceDir / "README.md").string())));
  // Every command and option of the tool's usage is in quilmara-gsg(1).
  std::string usage;
  Shell(Quoted(prefix / "bin/quilmara-gsg"), &usage);
  const std::string page = unzipped("share/man/man1/quilmara-gsg.1.gz");
  const std::regex word(R"((info|to-png|from-png|--[a-z]+))");
  int words = 0;
  for (std::sregex_iterator m(usage.begin(), usage.end(), word), end; m != end; ++m, ++words) {
    std::string roff = m->str();
    for (size_t at = 0; (at = roff.find('-', at)) != std::string::npos; at += 2) roff.replace(at, 1, "\\-");
    EXPECT_TRUE(page.find(m->str()) != std::string::npos || page.find(roff) != std::string::npos) << m->str();
  }
  EXPECT_GE(words, 5) << usage;
}

}  // namespace

namespace {

// The file type of GSG pictures: the shared-mime-info definition installed,
// made into a database (update-mime-database), tells GSG files by their
// signature whatever their name, and by the name .gsg.
TEST(Desktop, GsgPicturesAreAFileTypeOfTheirOwnToldByTheirSignature) {
  TempDir prefix, files;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  std::string out;
  ASSERT_EQ(Shell("update-mime-database " + Quoted(prefix / "share/mime"), &out), 0) << out;
  const std::string gsg = std::string("QZ\0\x20\0\x10\x03", 7) + std::string(13, '\0') + std::string(512, '\x05');
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Type;
  };
  const Case cases[] = {
      {"picture.gsg", gsg, "image/x-quilmara-gsg"},
      {"PICTURE.GSG", gsg, "image/x-quilmara-gsg"},
      {"picture.dat", gsg, "image/x-quilmara-gsg"},
      {"words.dat", "QZ words that only begin like a picture, with no colour in the seventh byte", "text/plain"},
  };
  for (const Case& c : cases) {
    WriteFile(files / c.Name, c.Bytes);
    ASSERT_EQ(Shell("XDG_DATA_HOME=" + Quoted(prefix / "share") + " XDG_DATA_DIRS=/usr/share gio info -a "
                    "standard::content-type " + Quoted(files / c.Name),
                    &out),
              0)
        << out;
    EXPECT_NE(out.find(std::string("standard::content-type: ") + c.Type + "\n"), std::string::npos)
        << c.Name << ": " << out;
  }
}

// The thumbnailer: its command, as a file manager runs it (the picture, the
// thumbnail to write, its size), makes a PNG of at most that size.
TEST(Desktop, TheThumbnailerMakesAThumbnailOfAGsgPictureAtTheSizeAsked) {
  TempDir prefix, files;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  const std::string entry = ReadFile(prefix / "share/thumbnailers/quilmara.thumbnailer");
  EXPECT_NE(entry.find("\nMimeType=image/x-quilmara-gsg;\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nTryExec=" + prefix.Path + "/bin/quilmara-gsg\n"), std::string::npos) << entry;
  const size_t at = entry.find("\nExec=");
  ASSERT_NE(at, std::string::npos) << entry;
  const std::string exec = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
  // A small picture scaled up by whole pixels, a large one scaled down.
  std::string picture = std::string("QZ\0\x0A\0\x05\0", 7) + std::string(13, '\0');
  for (int i = 0; i < 50; ++i) picture += static_cast<char>(1 + i % 15);
  WriteFile(files / "small.gsg", picture);
  std::string large = std::string("QZ\x02\x55\x01\x38\0", 7) + std::string(13, '\0') + std::string(597 * 312, '\x09');
  WriteFile(files / "large.gsg", large);
  struct Case {
    const char* Name;
    int Size, W, H;
  };
  for (const Case& c : {Case{"small.gsg", 128, 120, 60}, Case{"large.gsg", 128, 128, 67}, Case{"large.gsg", 256, 256, 134}}) {
    std::string command = exec;
    auto put = [&](const std::string& field, const std::string& value) {
      command.replace(command.find(field), 2, Quoted(value));
    };
    put("%i", files / c.Name);
    put("%o", files / "thumbnail.png");
    put("%s", std::to_string(c.Size));
    std::string out;
    ASSERT_EQ(Shell(command, &out), 0) << command << out;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadRgba(files / "thumbnail.png", w, h, pixels)) << c.Name;
    EXPECT_EQ(w, c.W) << c.Name << " at " << c.Size;
    EXPECT_EQ(h, c.H) << c.Name << " at " << c.Size;
    if (c.W == 120) {
      // Each pixel a square of 12: the first is colour 1, the second colour 2.
      EXPECT_EQ(pixels[0], 0xFF0000AAu);
      EXPECT_EQ(pixels[11], 0xFF0000AAu);
      EXPECT_EQ(pixels[12], 0xFF00AA00u);
    } else {
      EXPECT_EQ(pixels[static_cast<size_t>(h / 2) * w + w / 2], 0xFF5555FFu) << "light blue";
    }
  }
}

}  // namespace
