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
  EXPECT_NE(desktop.find("Exec=" + prefix.Path + "/bin/quilmara %f\n"), std::string::npos) << desktop;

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

// Without QUILMARA_PICTURES the folder is Quilmara in the desktop's
// pictures folder, as xdg-user-dir names it; a picture named on the command
// line by a relative path is the one beside the caller, not in that folder.
TEST(Install, TheLauncherFindsThePicturesFolderWithXdgUserDirAndPassesPicturesByTheirFullPath) {
  TempDir prefix, home, caller;
  ASSERT_EQ(InstallBuild(prefix.Path), 0);
  WriteFile(home / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // A picture beside the caller, saved back by the run.
  const std::string picture = std::string("QZ\0\x0A\0\x0A\0", 7) + std::string(13, '\0') + std::string(100, '\x0C');
  WriteFile(caller / "pic.gsg", picture);
  WriteFile(caller / "script.txt", "wait 20\nclick 262 235\nwait 50\nmove 5 5\nwait 50\nclose\nwait 50\nclick 227 235\n"
                                   "wait 50\nkey x\n");
  std::string out;
  EXPECT_EQ(Shell("cd " + Quoted(caller.Path) + " && env -i HOME=" + Quoted(home.Path) + " PATH=\"$PATH\"" +
                      " QUILMARA_DISPLAY=headless QUILMARA_SCRIPT=" + Quoted(caller / "script.txt") + " " +
                      Quoted(prefix / "bin/quilmara") + " pic.gsg",
                  &out),
            0)
      << out;
  const std::string pictures = home / "Bilder/Quilmara";
  EXPECT_TRUE(Exists(pictures + "/hzk16"));
  EXPECT_NE(ReadFile(pictures + "/quilmara.dat").find("Z:\\pic.gsg"), std::string::npos)
      << "the picture beside the caller was the one opened: " << ReadFile(pictures + "/quilmara.dat");
  // --help and --version answer without a picture folder.
  TempDir other;
  EXPECT_EQ(Shell("env -i HOME=" + Quoted(other.Path) + " PATH=\"$PATH\" " + Quoted(prefix / "bin/quilmara") +
                      " --version",
                  &out),
            0);
  EXPECT_EQ(out.rfind("quilmara 1.", 0), 0u) << out;
  EXPECT_FALSE(Exists(other / "Pictures"));
}

}  // namespace
