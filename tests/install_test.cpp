// Installing: the files `make install` puts under a prefix, the launcher
// that starts the program in the user's picture folder, the desktop entry.
#include <gtest/gtest.h>

#include "install_support.h"
#include "support.h"

namespace {

TEST(Install, TheLauncherStartsTheProgramInThePictureFolderItMakes) {
  TempDir prefix;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  for (const char* f : {"bin/quilmara", "bin/quilmara-gsg", "lib/quilmara/quilmara", "share/quilmara/hzk16",
                        "share/quilmara/egavga.bgi", "share/applications/quilmara.desktop"})
    EXPECT_TRUE(Exists(prefix / f)) << f;
  const std::string desktop = ReadFile(prefix / "share/applications/quilmara.desktop");
  EXPECT_NE(desktop.find("Exec=" + prefix.Path + "/bin/quilmara\n"), std::string::npos) << desktop;

  // First use: the picture folder is made and given the run-time files; the
  // program runs there (the welcome box, then leaving through the farewell).
  TempDir home;
  const std::string pictures = home / "My Pictures/Quilmara";
  EXPECT_EQ(RunLauncherOnce(prefix / "bin/quilmara", pictures), 0);
  EXPECT_EQ(ReadFile(pictures + "/hzk16"), ReadFile(prefix / "share/quilmara/hzk16"));
  EXPECT_EQ(ReadFile(pictures + "/egavga.bgi"), ReadFile(prefix / "share/quilmara/egavga.bgi"));
  EXPECT_TRUE(Exists(pictures + "/quilmara.dat")) << "the settings file is written where the program ran";
  // A second start finds the folder as it is.
  EXPECT_EQ(RunLauncherOnce(prefix / "bin/quilmara", pictures), 0);
}

}  // namespace
