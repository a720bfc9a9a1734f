// Installing: the files `make install` puts under a prefix, the launcher
// that starts the program in the user's picture folder, the desktop entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support.h"

namespace {

TEST(Install, TheLauncherStartsTheProgramInThePictureFolderItMakes) {
  TempDir prefix;
  const std::string install = std::string("cmake --install ") + QUILMARA_BUILD_DIR + " --prefix " + prefix.Path +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0);
  for (const char* f : {"bin/quilmara", "bin/quilmara-gsg", "lib/quilmara/quilmara", "share/quilmara/hzk16",
                        "share/quilmara/egavga.bgi", "share/applications/quilmara.desktop"})
    EXPECT_TRUE(Exists(prefix / f)) << f;
  const std::string desktop = ReadFile(prefix / "share/applications/quilmara.desktop");
  EXPECT_NE(desktop.find("Exec=" + prefix.Path + "/bin/quilmara\n"), std::string::npos) << desktop;

  // First use: the picture folder is made and given the run-time files; the
  // program runs there (the welcome box, then leaving through the farewell).
  TempDir home;
  WriteFile(home / "script.txt",
            "wait 20\nclick 262 235\nwait 50\nmove 5 5\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\nkey x\n");
  const std::string pictures = home / "My Pictures/Quilmara";
  const std::string run = "env -u DISPLAY QUILMARA_DISPLAY=headless QUILMARA_SCRIPT='" + (home / "script.txt") +
                          "' QUILMARA_PICTURES='" + pictures + "' '" + (prefix / "bin/quilmara") +
                          "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(ReadFile(pictures + "/hzk16"), ReadFile(prefix / "share/quilmara/hzk16"));
  EXPECT_EQ(ReadFile(pictures + "/egavga.bgi"), ReadFile(prefix / "share/quilmara/egavga.bgi"));
  EXPECT_TRUE(Exists(pictures + "/quilmara.dat")) << "the settings file is written where the program ran";
  // A second start finds the folder as it is.
  EXPECT_EQ(std::system(run.c_str()), 0);
}

}  // namespace
