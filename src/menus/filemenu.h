// The File menu: open, new, path, save, save as, delete and exit.
#pragma once

#include <string>

// Opens the File menu (the menu-bar button "程序") and runs the chosen command.
void FileMenu();

// Opens the picture file Name as the Open command opens the one chosen: a
// picture too large for the window, a file that is no picture, one not there
// are answered with their boxes and change nothing; otherwise the picture and
// its name take the canvas's place as one step of the history. Called by
// Open, and for a file dropped on the window.
void OpenPictureFile(const std::string& name);
// The Path command: changes the current directory, and drive, to the one typed.
void ChangeDirectory();
// The Save As command: asks for a name and stores the picture under it.
// True only when the picture was stored.
bool SaveAs();
// Asks whether to leave the program; sets QuitRequested on "确定". While the
// question is open a second call asks nothing.
void AskExit();
