// The Debian package of `make package`: the files of `make install
// PREFIX=/usr`, the shared libraries' packages as its dependencies, and a
// program that runs from a scratch root the package was unpacked into.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "install_support.h"
#include "support.h"

namespace {

TEST(Package, TheDebianPackageHoldsWhatMakeInstallInstallsAndTheProgramRunsFromIt) {
  TempDir work;
  std::string out;
  ASSERT_EQ(Shell("cpack -G DEB --config " + Quoted(std::string(QUILMARA_BUILD_DIR) + "/CPackConfig.cmake") +
                      " -B " + Quoted(work / "out"),
                  &out),
            0)
      << out;
  std::string deb;
  for (const auto& e : std::filesystem::directory_iterator(work / "out"))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_NE(deb, "") << out;
  EXPECT_TRUE(std::regex_match(std::filesystem::path(deb).filename().string(),
                               std::regex(R"(quilmara_[0-9.]+_[a-z0-9]+\.deb)")))
      << deb;

  // Its dependencies: the packages of the shared libraries the programs use,
  // none for the run-time files, which the build makes.
  std::string depends;
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends", &depends), 0);
  for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0", "libpng16-16"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  for (const char* font : {"unifont", "console-setup"}) EXPECT_EQ(depends.find(font), std::string::npos) << depends;
  // Its version is the AppStream entry's latest release.
  std::string version;
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Version", &version), 0);
  const std::string metainfo = ReadFile((kSourceDir / "packaging/io.github.quilmara.quilmara.metainfo.xml").string());
  EXPECT_NE(metainfo.find("<release version=\"" + version.substr(0, version.find('\n')) + "\""), std::string::npos)
      << version;

  // Unpacked into a scratch root, it holds the files of `make install
  // PREFIX=/usr`, the same but for the programs, which it keeps stripped.
  const std::string root = work / "root", reference = work / "reference";
  ASSERT_EQ(Shell("dpkg -x " + Quoted(deb) + " " + Quoted(root), &out), 0) << out;
  ASSERT_EQ(InstallBuild("/usr", reference), 0);
  const std::set<std::string> files = FilesUnder(root);
  EXPECT_EQ(files, FilesUnder(reference));
  for (const std::string& f : files) {
    if (f == "usr/lib/quilmara/quilmara" || f == "usr/bin/quilmara-gsg") continue;
    EXPECT_EQ(ReadFile(root + "/" + f), ReadFile(reference + "/" + f)) << f;
  }
  EXPECT_NE(ReadFile(root + "/usr/share/applications/quilmara.desktop").find("\nExec=/usr/bin/quilmara %f\n"),
            std::string::npos);

  // lintian finds no error in it.
  if (Shell("command -v lintian") == 0) {
    std::string report;
    Shell("lintian --no-cfg " + Quoted(deb), &report);
    EXPECT_EQ(std::regex_search(report, std::regex("(^|\n)E: ")), false) << report;
  } else {
    ADD_FAILURE() << "lintian (Debian's package lintian) is needed";
  }
  // Its manual pages and changelog are compressed, as Debian's policy asks.
  for (const char* f : {"usr/share/man/man6/quilmara.6.gz", "usr/share/man/man1/quilmara-gsg.1.gz",
                        "usr/share/doc/quilmara/changelog.gz"})
    EXPECT_EQ(files.count(f), 1u) << f;

  // The installed launcher starts the program headless in a new picture folder.
  const std::string pictures = work / "home/Pictures/Quilmara";
  EXPECT_EQ(RunLauncherOnce(root + "/usr/bin/quilmara", pictures), 0);
  EXPECT_EQ(ReadFile(pictures + "/quilmara.dat").rfind("larkspen\r\n", 0), 0u) << "the settings file is written";
}

}  // namespace
