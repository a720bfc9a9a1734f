// The program's global state, shared by every part of the program.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

// The files the program keeps in the folder it starts in: the settings file
// and the two run-time files, the font and the graphics driver.
inline constexpr char SettingsFileName[] = "quilmara.dat";
inline constexpr char FontFileName[] = "hzk16";
inline constexpr char DriverFileName[] = "egavga.bgi";

struct AppGlobals {
  std::string PictureName;      // the current picture's file name; Text::Untitled.Chinese when untitled
  std::string PictureDir;       // the drive and directory of its file ("C:\SUB\"); empty when untitled
  std::string StartFolder;      // the drive and directory the program started in ("C:\")
  Rect16 CanvasRect;            // the drawing area
  int16_t CurrentTool = 0;      // the number of the tool a press in the canvas runs (tools/toolbox.h)
  int16_t BrushSize = 0;        // 1 small, 2 medium, 3 large
  Rect16 BlockRect;             // the defined block
  bool BlockDefined = false;
  bool FullScreenMode = false;  // the canvas covers the whole screen
  SavedImage MenuBarImage;      // the menu bar while full-screen mode is on
  bool MenuBarSaved = false;
  bool QuitRequested = false;   // ends the main loop
  bool SkipDiscFill = false;    // "/s": the background disc is not filled
  TripleImage StoreSlot1;       // the two quick image stores
  TripleImage StoreSlot2;
  bool StoreSlot1Full = false;
  bool StoreSlot2Full = false;
  std::string WorkFileName;     // the file name the file commands work on
  std::string TypedFileName;    // the text last entered in the file-name dialog
};

extern AppGlobals App;
