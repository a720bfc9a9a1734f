// The File menu: open, new, path, save, save as, delete and exit.
#pragma once


// Opens the File menu (the menu-bar button "程序") and runs the chosen command.
void FileMenu();

// The Path command: changes the current directory, and drive, to the one typed.
void ChangeDirectory();
// The Save As command: asks for a name and stores the picture under it.
// True only when the picture was stored.
bool SaveAs();
// Asks whether to leave the program; sets QuitRequested on "确定". While the
// question is open a second call asks nothing.
void AskExit();
