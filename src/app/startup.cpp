// Start-up in its fixed order, the settings file, the farewell screen and
// shut-down.
#include "app/startup.h"

#include "app/mainloop.h"
#include "common/globals.h"
#include "common/path.h"
#include "common/texts.h"
#include "files/filenames.h"
#include "files/picturefile.h"
#include "files/wholefile.h"
#include "host/backend.h"
#include "host/exchange.h"
#include "host/start.h"
#include "input/mouse.h"
#include "machine/console.h"
#include "machine/dos.h"
#include "machine/graph.h"
#include "machine/hostfiles.h"
#include "machine/keyboard.h"
#include "machine/requests.h"
#include "menus/exchange.h"
#include "menus/filemenu.h"
#include "picture/canvas.h"
#include "picture/history.h"
#include "screen/hztext.h"
#include "screen/images.h"
#include "tools/shapes.h"
#include "tools/toolbox.h"
#include "ui/boxes.h"
#include "ui/mainwindow.h"
#include "ui/panels.h"

namespace {

const char kMarker[] = "larkspen";

// Where the settings file was looked for at start-up: it is written there
// again at the end, whatever directory the user has changed to meanwhile.
std::string settingsPath = SettingsFileName;

// The drive and directory the program runs in now, "C:\" or "C:\SUB\".
std::string CurrentFolder() {
  std::string full;
  if (DosFullName(SettingsFileName, full) != DosOk) return "";
  return full.substr(0, full.rfind('\\') + 1);
}

// The picture's name as the settings file keeps it: as the name field shows
// it when its file lies in the folder the program started in, otherwise with
// its drive and directory, so that the next start opens the same file.
std::string RememberedName() {
  if (App.PictureDir.empty() || App.PictureDir == App.StartFolder) return App.PictureName;
  return PictureFile();
}

// The picture the command line names, by the name the program opens it
// under (menus/exchange.h FileFromOutside): the first argument, or the
// second after "/s", when it is a host file; a picture of another program
// becomes a GSG picture of its name first. False for none: an argument that
// names no file is left alone, as the program always left its arguments.
bool PictureOnCommandLine(std::string& name) {
  const std::string first = ProgramArgument(1);
  const std::string path = first == "/s" ? ProgramArgument(2) : first;
  if (path.empty() || HostFileInfo(path, true).Kind != HostKind::Regular) return false;
  OfferDroppedFile(path);
  return FileFromOutside(path, name);
}

}  // namespace

void StartGraphics(std::string_view driverPath) {
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, driverPath);
  int16_t result = GraphResult();
  if (result != grOk) {
    ConsoleWriteLine("ERROR:" + GraphErrorMsg(result));
    ProcessExit(1);
  }
  if (driver == EGA || driver == HercMono || driver == VGA) {
    OutText("ok");
    return;
  }
  CloseGraph();
  ConsoleWriteLine("sorroy! this computer isn\"t so advanced!");
  ProcessExit(0);
}

bool ReadSettings() {
  if (!FileExists(SettingsFileName)) return false;
  int16_t h = -1;
  if (DosOpen(SettingsFileName, DosReadOnly, h) != DosOk) return false;
  std::string line;
  bool marked = false;
  if (DosReadLine(h, line, MaxString)) {
    App.PictureName = line;
    if (line == kMarker) {
      marked = true;
      std::string name;
      App.PictureName = DosReadLine(h, name, MaxString) ? name : "";
    }
  }
  DosClose(h);
  return marked;
}

void WriteSettings() {
  const std::string text = std::string(kMarker) + "\r\n" + RememberedName() + "\r\n";
  WriteFileWhole(settingsPath, [&](int16_t h) {
    uint16_t written = 0;
    return DosWrite(h, text.data(), static_cast<uint16_t>(text.size()), written) == DosOk && written == text.size();
  });
}

void FarewellScreen() {
  // From here on a close of the window ends the wait instead of asking.
  AnswerWindowRequestsAtPolls(false);
  ClearDevice();
  HideMouse();
  DrawFramedPanel(150, 100, 450, 300, 7, false);
  DrawHzText(270, 120, Text::Thanks, 1);
  DrawHzText(170, 150, Text::ThankYou, 0);
  DrawHzText(200, 180, Text::ProgramName, 4);
  DrawHzText(350, 180, Text::FarewellCredit, 0);
  DrawHzText(260, 215, Text::FarewellLines[0], 0);
  DrawHzText(180, 250, Text::FarewellLines[1], 0);
  DrawHzText(180, 270, Text::FarewellLines[2], 0);
  CloseFont();
  ShowMouse();
  // The key that ends the wait stays in the keyboard buffer. Closing the
  // window ends the wait as well.
  const KeyboardWanted anyKey;
  for (;;) {
    if (KeyPressed()) break;
    if (AnyButtonDown()) break;
    if (WindowRequestPending(WindowRequest::Close)) break;
  }
}

void StartUp() {
  App = AppGlobals{};
  MouseState = MouseModuleState{};
  Font = FontModuleState{};
  AnswerWindowRequestsAtPolls(true);

  // Font module start-up.
  if (!FileExists(FontFileName)) {
    ConsoleWrite("not find file \"hzk16\"");
    ProcessExit(0);
  }
  OpenFont(FontFileName);
  App.StoreSlot1Full = false;
  App.StoreSlot2Full = false;

  // Mouse module start-up.
  ResetMouse();
  App.BlockDefined = false;

  // The main sequence.
  ResetMouse();
  if (!FileExists(DriverFileName)) {
    ConsoleWrite("not found EGAVGA.BGI");
    ProcessExit(0);
  }
  StartGraphics("");
  if (!MouseState.MousePresent) {
    CloseGraph();
    ConsoleWriteLine("NOT READY FOR \"MOUSE.COM\"");
    ConsoleWriteLine("  PLEASE RUN  [MOUSE.COM] FIRST!");
    ProcessExit(0);
  }
  App.SkipDiscFill = ProgramArgument(1) == "/s";
  App.StartFolder = CurrentFolder();
  settingsPath = App.StartFolder + SettingsFileName;
  // A save that was killed while it wrote leaves its temporary file here.
  RemoveLeftTemporaries(App.StartFolder);
  if (!ReadSettings()) ChoiceBox(Text::Statement, Text::Ok, "", Text::Welcome1, Text::Welcome2);
  std::string named;
  if (PictureOnCommandLine(named)) App.PictureName = named;
  DrawMainWindow();

  // The remembered picture: one that fits drawn as Open draws it, one too
  // large for the canvas within it.
  HideMouse();
  if (FileExists(App.PictureName)) {
    NamePicture(App.PictureName);
    DrawNameField();
    ClearCanvasInside();
    RemoveLeftTemporariesBeside(App.PictureName);
    GsgPart picture;
    const Rect16 at = CanvasInside();
    if (ReadGsg(App.PictureName, at.X1, at.Y1, ScreenArea(), picture)) {
      const bool fits = picture.Width <= GsgMaxWidth && picture.Height <= GsgMaxHeight;
      DrawGsg(at.X1, at.Y1, picture, fits ? ScreenArea() : CanvasPicture());
    }
  } else {
    NamePicture(Text::Untitled.Chinese);
    DrawNameField();
  }
  ShowMouse();

  // Starting values.
  SetColor(15);
  App.CurrentTool = Tool::Pen;
  App.BlockRect = Rect16{1, 2, 1, 2};
  App.BrushSize = 1;
  App.FullScreenMode = false;
  App.MenuBarSaved = false;
  App.QuitRequested = false;
  App.WorkFileName = "*.GSG";
  App.TypedFileName = "*.GSG";
  ResetHistory();
}

void ShutDown() {
  if (App.StoreSlot1Full) FreeTriple(App.StoreSlot1);
  if (App.StoreSlot2Full) FreeTriple(App.StoreSlot2);
  App.StoreSlot1Full = App.StoreSlot2Full = false;
  if (App.MenuBarSaved) {
    FreeImage(App.MenuBarImage);
    App.MenuBarSaved = false;
  }
  FarewellScreen();
  CloseGraph();
  WriteSettings();
  ProcessExit(0);
}

void RunProgram() {
  StartUp();
  MainLoop();
  ShutDown();
}

void QuilmaraMain(int argc, char** argv) {
  PlatformStart(argc, argv);
  RunProgram();
}
