// The front door's own steps: `make install` without a build, the quiet
// build steps, and the last step of `make run` with its folders given in any
// form.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {

// The checkout this file is compiled from.
const std::string kSourceDir = std::filesystem::path(__FILE__).parent_path().parent_path().string();

// Runs a shell command; its exit code, and what it wrote in Out.
int Shell(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, WithoutABuildSaysToBuildFirstAndInstallsNothing) {
  TempDir empty, prefix;
  std::string out;
  EXPECT_NE(Shell("make --no-print-directory -C '" + kSourceDir + "' install BUILD='" +
                      empty.Path + "' PREFIX='" + prefix.Path + "'",
                  out),
            0);
  EXPECT_NE(out.find("run make build first"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::is_empty(prefix.Path)) << out;
  EXPECT_TRUE(std::filesystem::is_empty(empty.Path)) << "nothing was built there\n" << out;
}

// The program starts in the picture folder, which is made and given the
// run-time files, whether the two folders are relative or absolute, nested,
// or have a blank in their names.
TEST(Run, StartsTheProgramInThePictureFolderWhereverTheFoldersAre) {
  TempDir top;
  WriteFile(top / "script.txt",
            "wait 20\nclick 262 235\nwait 50\nmove 5 5\nwait 50\nclose\nwait 50\nclick 227 235\nwait 50\nkey x\n");
  const std::string relativeBuild = std::filesystem::relative(QUILMARA_BUILD_DIR, top.Path).string();
  struct Case {
    std::string Build, Pictures, Folder;  // the folders as given, and where the pictures end up
  };
  const Case cases[] = {
      {QUILMARA_BUILD_DIR, top / "abs/nested", top / "abs/nested"},
      {relativeBuild, "rel/nested/deeper", top / "rel/nested/deeper"},
      {relativeBuild, "My Pictures", top / "My Pictures"},
      {QUILMARA_BUILD_DIR, "plain", top / "plain"},
  };
  for (const Case& c : cases) {
    std::string out;
    const std::string command = "cd '" + top.Path + "' && env -u DISPLAY QUILMARA_DISPLAY=headless QUILMARA_SCRIPT='" +
                                (top / "script.txt") + "' '" + kSourceDir + "/scripts/run-in-folder' '" +
                                c.Build + "' '" + c.Pictures + "'";
    EXPECT_EQ(Shell(command, out), 0) << c.Build << " " << c.Pictures << "\n" << out;
    EXPECT_NE(out.find("Starting the program in " + c.Folder + "\n"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(c.Folder + "/hzk16"), ReadFile(std::string(QUILMARA_BUILD_DIR) + "/hzk16")) << c.Pictures;
    EXPECT_TRUE(Exists(c.Folder + "/egavga.bgi")) << c.Pictures;
    EXPECT_TRUE(Exists(c.Folder + "/quilmara.dat")) << c.Pictures << ": the program ran there";
  }
}

// A build step as the Makefile runs it (scripts/quietly), on a project of
// two targets, one of which does not compile: cmake's and make's progress goes
// to the log only; the compiler's error reaches the terminal whole, with the
// line it points at, and the step fails.
TEST(QuietBuild, ShowsACompileErrorInFullAndFails) {
  TempDir project;
  WriteFile(project / "CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.20)\nproject(Small LANGUAGES CXX)\n"
            "add_executable(good good.cpp)\nadd_library(bad STATIC bad.cpp)\n");
  WriteFile(project / "good.cpp", "int main() { return 0; }\n");
  WriteFile(project / "bad.cpp", "int Bad() { return not_declared_anywhere; }\n");
  const std::string quietly = "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL '" + kSourceDir + "/scripts/quietly' ";
  const std::string log = project / "out/build.log";
  std::string out;
  ASSERT_EQ(Shell(quietly + "--fresh '" + log + "' cmake -S '" + project.Path + "' -B '" + (project / "out") + "'", out), 0)
      << out;
  EXPECT_EQ(out, "") << "configuring says nothing";
  EXPECT_NE(Shell(quietly + "'" + log + "' cmake --build '" + (project / "out") + "' -j 2", out), 0) << out;
  EXPECT_NE(out.find("error: "), std::string::npos) << out;
  EXPECT_NE(out.find("not_declared_anywhere"), std::string::npos) << out;
  EXPECT_NE(out.find("return not_declared_anywhere;"), std::string::npos) << "the line of the error\n" << out;
  EXPECT_NE(out.find(log), std::string::npos) << "names the log\n" << out;
  EXPECT_EQ(out.find("Entering directory"), std::string::npos) << out;
  EXPECT_EQ(out.find("%]"), std::string::npos) << out;
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find("Build files have been written to"), std::string::npos) << logged;
  EXPECT_NE(logged.find("Building CXX object"), std::string::npos) << logged;
  EXPECT_NE(logged.find("not_declared_anywhere"), std::string::npos) << logged;
}

// `make run` while a program runs in the picture folder: the run-time files
// are replaced by new ones renamed into place, never rewritten in place, so
// the running program goes on reading the file it opened; an unchanged file
// is left as it is, and no temporary file stays behind.
TEST(Run, ReplacesTheRunTimeFilesWithoutRewritingThemInPlace) {
  TempDir top, build;
  const std::string pictures = top / "pics";
  WriteFile(pictures + "/hzk16", "the old font");
  WriteFile(pictures + "/egavga.bgi", ReadFile(QUILMARA_DRIVER));
  WriteFile(build / "hzk16", "the new font, longer than the old");
  WriteFile(build / "egavga.bgi", ReadFile(QUILMARA_DRIVER));
  WriteFile(build / "quilmara", "#!/bin/sh\nexit 0\n");
  std::filesystem::permissions(build / "quilmara", std::filesystem::perms::owner_all);
  const int open = ::open((pictures + "/hzk16").c_str(), O_RDONLY);
  ASSERT_GE(open, 0);
  struct stat driverBefore;
  ASSERT_EQ(stat((pictures + "/egavga.bgi").c_str(), &driverBefore), 0);
  std::string out;
  EXPECT_EQ(Shell("'" + kSourceDir + "/scripts/run-in-folder' '" + build.Path + "' '" + pictures + "'", out), 0) << out;
  char buf[64] = {};
  const ssize_t n = pread(open, buf, sizeof buf - 1, 0);
  ::close(open);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "the old font") << "the running program's file";
  EXPECT_EQ(ReadFile(pictures + "/hzk16"), "the new font, longer than the old");
  struct stat driverAfter;
  ASSERT_EQ(stat((pictures + "/egavga.bgi").c_str(), &driverAfter), 0);
  EXPECT_EQ(driverAfter.st_ino, driverBefore.st_ino) << "an unchanged file stays";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(pictures)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"egavga.bgi", "hzk16"})) << "no temporary file stays";
}

}  // namespace
