// Start-up and shut-down of the real program: the fatal cases with their
// console texts and exit codes, the settings file, the farewell screen.
#include <gtest/gtest.h>

#include "support.h"

namespace {

const std::string kMarked = "larkspen\r\nNOFILE.GSG\r\n";

TEST(StartUp, FatalCasesWriteTheirTextAndExitCode) {
  struct Case {
    const char* Label;
    bool Font, Driver;
    std::map<std::string, std::string> Env;
    std::string Driverbytes;
    std::string Out;
    int Code;
  };
  const Case cases[] = {
      {"no font", false, false, {}, "", "not find file \"hzk16\"", 0},
      {"no font, driver present", false, true, {}, "", "not find file \"hzk16\"", 0},
      {"no driver", true, false, {}, "", "not found EGAVGA.BGI", 0},
      {"CGA", true, true, {{"QUILMARA_ADAPTER", "cga"}}, "", "sorroy! this computer isn\"t so advanced!\n", 0},
      {"no mouse", true, true, {{"QUILMARA_MOUSE", "no"}}, "",
       "NOT READY FOR \"MOUSE.COM\"\n  PLEASE RUN  [MOUSE.COM] FIRST!\n", 0},
      {"empty driver file", true, true, {}, "empty", "ERROR:Invalid device driver file (EGAVGA.BGI)\n", 1},
      {"no display for a window", true, true, {{"QUILMARA_DISPLAY", "window"}}, "",
       "ERROR:Graphics hardware not detected\n", 1},
  };
  for (const Case& c : cases) {
    RunOptions o;
    o.Script = "wait 10\n";
    o.RuntimeFiles = false;
    o.Env = c.Env;
    RunResult r0 = RunQuilmara(o);  // an empty folder first, for the folder path
    RunOptions o2 = o;
    TempDir probe;
    CopyRuntimeFiles(probe.Path);
    if (c.Font) o2.Files["hzk16"] = ReadFile(probe / "hzk16");
    if (c.Driver) o2.Files["egavga.bgi"] = c.Driverbytes == "empty" ? "" : ReadFile(probe / "egavga.bgi");
    RunResult r = RunQuilmara(o2);
    EXPECT_EQ(r.Out, c.Out) << c.Label;
    EXPECT_EQ(r.ExitCode, c.Code) << c.Label;
    EXPECT_FALSE(Exists(r / "quilmara.dat")) << c.Label;
  }
}

}  // namespace
