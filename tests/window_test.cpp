// The real window backend under a virtual X display (Xvfb): the program opens
// an SDL window of the screen's size, shows what it drew, takes real X mouse
// clicks and keys (sent with xdotool), and ends through its farewell screen;
// it shows no window but its own, its title names the picture, an X error
// of a window already gone passes, a display that goes away finds the
// unsaved picture kept, and a recorded session replays headless to the same
// end.
#include "window_support.h"

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/texts.h"
// The window backend itself, opened in a child of a test.
#include "host/backend.h"
#include "install_support.h"

namespace {

TEST(WindowBackend, ShowsTheScreenTakesRealInputAndEndsThroughTheFarewell) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  TempDir dir;
  CopyRuntimeFiles(dir.Path);
  WriteFile(dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");

  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(dir.Path.c_str()) != 0) _exit(126);
    setenv("DISPLAY", x.Name.c_str(), 1);
    setenv("QUILMARA_DISPLAY", "window", 1);
    setenv("QUILMARA_SCALE", "1", 1);
    unsetenv("QUILMARA_SCRIPT");
    unsetenv("WAYLAND_DISPLAY");
    execl(QUILMARA_EXE, QUILMARA_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  KillAtEnd guard{pid};
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u) << "no window titled Quilmara";
  XWindowAttributes a;
  XGetWindowAttributes(d, w, &a);
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 480);

  // What the program drew: the grey window, the black canvas, palette cell
  // 4 red, the swatch white.
  EXPECT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA)) << std::hex << PixelAt(d, w, 5, 300);
  EXPECT_EQ(PixelAt(d, w, 300, 240), 0x000000u);
  EXPECT_EQ(PixelAt(d, w, 420, 419), 0xAA0000u);
  EXPECT_EQ(PixelAt(d, w, 100, 436), 0xFFFFFFu);

  // A real right click on the upper palette cell 1 makes the background blue:
  // the canvas shows it.
  std::string wid = std::to_string(w);
  Xdotool(x.Name, "mousemove --window " + wid + " 270 419 click 3");
  EXPECT_TRUE(WaitForColour(d, w, 300, 240, 0x0000AA)) << std::hex << PixelAt(d, w, 300, 240);

  // The window's close button: the program asks whether to leave (a box
  // whose grey face covers the canvas at (160, 200)); "确定" leads to the
  // farewell screen, whose panel is grey at (400, 280).
  AskToClose(d, w);
  EXPECT_TRUE(WaitForColour(d, w, 160, 200, 0xAAAAAA)) << std::hex << PixelAt(d, w, 160, 200);
  Xdotool(x.Name, "mousemove --window " + wid + " 227 235 click 1");
  EXPECT_TRUE(WaitForColour(d, w, 400, 280, 0xAAAAAA)) << std::hex << PixelAt(d, w, 400, 280);

  // A real key ends the farewell wait.
  Xdotool(x.Name, "key space");
  int status = 0;
  const bool ended = WaitForExit(pid, status);
  XCloseDisplay(d);
  ASSERT_TRUE(ended) << "the program did not end after the key";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // NOFILE.GSG does not exist, so the picture was untitled.
  EXPECT_EQ(ReadFile(dir / "quilmara.dat"), std::string("larkspen\r\n") + Text::Untitled.Chinese + "\r\n");
}

// The X server gone with the desktop session: the picture's unsaved changes
// are kept before the process ends, as at any other end.
TEST(WindowBackend, AnXServerThatGoesAwayFindsTheUnsavedPictureKept) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 100 150 mousedown 1 mousemove --window " + wid +
                          " 200 200 mousemove --window " + wid + " 300 180 mouseup 1");
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME").rfind("*", 0) == 0; }))
      << "the title marks no unsaved changes";
  XCloseDisplay(run.D);
  run.D = nullptr;
  kill(run.X.Pid, SIGKILL);
  waitpid(run.X.Pid, nullptr, 0);
  run.X.Pid = -1;
  int status = 0;
  ASSERT_TRUE(WaitForExit(run.Pid, status)) << "the program outlived its display";
  run.Pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  std::vector<std::string> kept;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(run.Dir / "unsaved", ec))
    kept.push_back(e.path().extension().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{".gsg", ".png"}));
  EXPECT_NE(ReadFile(run.Dir / "stderr.txt").find("unsaved changes are kept in"), std::string::npos)
      << ReadFile(run.Dir / "stderr.txt");
}

// A kill (SIGTERM, as at the end of the session) or a Ctrl+C: the picture's
// unsaved changes are kept, and the process ends as the signal asks, without
// the exit question; the window's close button still asks it.
TEST(WindowBackend, ASignalThatEndsTheProgramFindsTheUnsavedPictureKept) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string wid = std::to_string(run.W);
  Xdotool(run.X.Name, "mousemove --window " + wid + " 100 150 mousedown 1 mousemove --window " + wid +
                          " 200 200 mousemove --window " + wid + " 300 180 mouseup 1");
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME").rfind("*", 0) == 0; }))
      << "the title marks no unsaved changes";
  kill(run.Pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(WaitForExit(run.Pid, status)) << "the program outlived the signal";
  run.Pid = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::vector<std::string> kept;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(run.Dir / "unsaved", ec))
    kept.push_back(e.path().extension().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{".gsg", ".png"}));
}

// The desktop is shown one window, the program's, and no other for a moment
// while the window gets its renderer.
TEST(WindowBackend, OnlyTheProgramsWindowIsEverShown) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  TempDir dir;
  CopyRuntimeFiles(dir.Path);
  WriteFile(dir / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  KillAtEnd guard{StartInWindow(x.Name, dir.Path, {})};
  const Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA));
  std::vector<Window> shown;
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) shown.push_back(e.xmap.window);
  }
  XCloseDisplay(d);
  EXPECT_EQ(shown, std::vector<Window>{w});
}

// WM_NAME as X tools read it: its type, and its text in UTF-8 (converted
// from COMPOUND_TEXT by the X library, in a UTF-8 locale).
std::string WmName(Display* d, Window w, std::string& type) {
  XTextProperty p{};
  type.clear();
  if (!XGetWMName(d, w, &p) || !p.value) return "";
  if (char* name = XGetAtomName(d, p.encoding)) {
    type = name;
    XFree(name);
  }
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before ? before : "C";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  char** list = nullptr;
  int n = 0;
  std::string text;
  if (Xutf8TextPropertyToTextList(d, &p, &list, &n) >= 0 && n > 0) text = list[0];
  if (list) XFreeStringList(list);
  std::setlocale(LC_CTYPE, saved.c_str());
  XFree(p.value);
  return text;
}

// Expects WM_NAME to hold Title as STRING or COMPOUND_TEXT, which every X
// tool reads, and xdotool to find the window by a pattern of it.
// SDL writes its own UTF8_STRING WM_NAME a moment before the window's, so the
// property is read until it settles.
void ExpectWmName(WindowRun& run, const std::string& title, const std::string& pattern) {
  std::string type, text;
  for (int i = 0; i < 100; ++i) {
    text = WmName(run.D, run.W, type);
    if (text == title && (type == "STRING" || type == "COMPOUND_TEXT")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(text, title);
  EXPECT_TRUE(type == "STRING" || type == "COMPOUND_TEXT") << type;
  std::string found;
  Shell("DISPLAY=" + run.X.Name + " xdotool search --name " + Quoted(pattern), &found);
  EXPECT_NE(found.find(std::to_string(run.W)), std::string::npos) << "xdotool finds " << found;
}

// The window's title names the picture as the name field does: in UTF-8 in
// _NET_WM_NAME, and in WM_NAME of a type every X tool reads; the title is
// set when the name changes and not while it stays.
TEST(WindowBackend, TheTitleNamesThePictureInUtf8) {
  WindowRun run("1024x768x24", {});
  ASSERT_TRUE(MainWindowShown(run));
  const std::string untitled = "未命名．ＧＳＧ — Quilmara";
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME") == untitled; }))
      << TextProperty(run.D, run.W, "_NET_WM_NAME");
  ExpectWmName(run, untitled, "Quilmara$");

  // While the name stays, the title is not set again.
  XSelectInput(run.D, run.W, PropertyChangeMask);
  XSync(run.D, False);
  std::this_thread::sleep_for(300ms);
  const Atom netName = XInternAtom(run.D, "_NET_WM_NAME", False);
  int sets = 0;
  while (XPending(run.D)) {
    XEvent e;
    XNextEvent(run.D, &e);
    if (e.type == PropertyNotify && e.xproperty.atom == netName) ++sets;
  }
  EXPECT_EQ(sets, 0);

  // Save As under a new name: the title follows.
  ASSERT_TRUE(OpenSaveAsDialog(run));
  Xdotool(run.X.Name, "key --delay 0 BackSpace BackSpace BackSpace BackSpace BackSpace P I C 1 Return");
  const std::string named = "PIC1.gsg — Quilmara";
  EXPECT_TRUE(WaitUntil([&] { return TextProperty(run.D, run.W, "_NET_WM_NAME") == named; }))
      << TextProperty(run.D, run.W, "_NET_WM_NAME");
  ExpectWmName(run, named, "^PIC1\\.gsg .* Quilmara$");
}

// SDL wakes its wait with messages sent to its window over a connection of
// its own; when the window is gone before the X server takes one, the server
// answers BadWindow. That must not end the program: it did, now and then,
// when the window closed at the exit, before the settings were written. Any
// other X error still ends it as X's default handler does.
TEST(WindowBackend, OnlyAMessageToAWindowThatIsGoneIsAnXErrorThatPasses) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  struct Case {
    bool Send;  // a message to the window that is gone, or a map of it
    int Exit;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    EXPECT_EXIT(
        {
          setenv("DISPLAY", x.Name.c_str(), 1);
          unsetenv("WAYLAND_DISPLAY");
          XSetErrorHandler(nullptr);  // X's own, as the program starts with
          std::unique_ptr<DisplayBackend> window = NewWindowBackend();
          if (!window->Open(640, 480)) _exit(2);
          Display* d = XOpenDisplay(x.Name.c_str());
          if (!d) _exit(3);
          const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
          XDestroyWindow(d, gone);
          if (c.Send) {
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = gone;
            message.xclient.format = 8;
            XSendEvent(d, gone, False, NoEventMask, &message);
          } else {
            XMapWindow(d, gone);
          }
          XSync(d, False);
          XCloseDisplay(d);
          window->Close();
          _exit(0);
        },
        ::testing::ExitedWithCode(c.Exit), c.Send ? "" : "BadWindow")
        << (c.Send ? "a message" : "a map");
  }
}

TEST(WindowBackend, ARecordedSessionReplaysHeadlessToTheSameEnd) {
  VirtualDisplay x;
  ASSERT_FALSE(x.Name.empty()) << "Xvfb could not be started";
  TempDir live;
  CopyRuntimeFiles(live.Path);
  WriteFile(live / "quilmara.dat", "larkspen\r\nNOFILE.GSG\r\n");
  pid_t pid = StartInWindow(x.Name, live.Path, {{"QUILMARA_RECORD", "session.txt"}, {"QUILMARA_SNAP_AT_EXIT", "end.png"}});
  KillAtEnd guard{pid};
  Display* d = XOpenDisplay(x.Name.c_str());
  ASSERT_NE(d, nullptr);
  Window w = WaitForWindow(d);
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(WaitForColour(d, w, 5, 300, 0xAAAAAA));
  const std::string wid = std::to_string(w);
  // Each step waits until the window shows what the step did, so that the
  // next input comes to the program in the state the replay will meet it in.
  auto step = [&](const std::string& args, int px, int py, uint32_t rgb) {
    Xdotool(x.Name, args);
    EXPECT_TRUE(WaitForColour(d, w, px, py, rgb)) << args << ": " << std::hex << PixelAt(d, w, px, py);
  };
  // Green background, red drawing colour (the swatch left of the pointer), a
  // pen stroke in two segments (their middles), a click on the swatch (the
  // colour steps to 5, magenta) and a second stroke; then the pointer leaves
  // over the window's top edge, as to its close button, and the window's
  // close button and "确定" lead to the farewell screen.
  step("mousemove --window " + wid + " 320 419 click 3", 300, 240, 0x00AA00);
  step("mousemove --window " + wid + " 420 419 click 1", 90, 430, 0xAA0000);
  Xdotool(x.Name, "mousemove --window " + wid + " 150 150 mousedown 1");
  step("mousemove --window " + wid + " 300 250", 225, 200, 0xAA0000);
  step("mousemove --window " + wid + " 400 180 mouseup 1", 350, 215, 0xAA0000);
  step("mousemove --window " + wid + " 100 436 click 1", 90, 430, 0xAA00AA);
  Xdotool(x.Name, "mousemove --window " + wid + " 300 150 mousedown 1");
  step("mousemove --window " + wid + " 380 300 mouseup 1", 340, 225, 0xAA00AA);
  Xdotool(x.Name, "mousemove --sync --window " + wid + " 380 -20");
  AskToClose(d, w);
  ASSERT_TRUE(WaitForColour(d, w, 160, 200, 0xAAAAAA));
  step("mousemove --window " + wid + " 227 235 click 1", 400, 280, 0xAAAAAA);
  Xdotool(x.Name, "key space");
  int status = 0;
  ASSERT_TRUE(WaitForExit(pid, status));
  XCloseDisplay(d);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string script = ReadFile(live / "session.txt");
  EXPECT_NE(script.find("press right"), std::string::npos) << script;
  EXPECT_NE(script.find("close"), std::string::npos) << script;

  // The same files, the recording as the script of a headless run.
  RunOptions o;
  o.Script = script;
  o.Files["quilmara.dat"] = "larkspen\r\nNOFILE.GSG\r\n";
  o.Env["QUILMARA_SNAP_AT_EXIT"] = "end.png";
  RunResult r = RunQuilmara(o);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(r / "quilmara.dat"), ReadFile(live / "quilmara.dat"));
  Snapshot a, b;
  ASSERT_TRUE(ReadSnapshot(live / "end.png", a));
  ASSERT_TRUE(ReadSnapshot(r / "end.png", b));
  EXPECT_EQ(a.Palette, b.Palette);
  EXPECT_TRUE(a.Pixels == b.Pixels);
  // The session did paint: the farewell screen is on a green background.
  EXPECT_EQ(a.Palette[0], 0x00AA00u);
}

}  // namespace
