// The File menu and the file-name services the commands share.
#pragma once

#include <string>
#include <string_view>

// Opens the File menu (the menu-bar button "程序") and runs the chosen command.
void FileMenu();

// True when the base name is exactly "*" or the extension exactly ".*".
bool IsWildcard(std::string_view path);
// The base name and extension of a path, without its directory part.
std::string NameAndExt(std::string_view path);
// Asks whether the file Path, which is there already, is to be overwritten;
// true when the user answers "覆盖".
bool AskOverwrite(std::string_view path);
// True when a file of that name can be written; the file system is left as it was.
bool CanCreate(std::string_view path);
// Lists the names matching Mask (at most 15) and returns the one chosen, or
// the empty string when nothing matches or nothing is chosen.
std::string PickFile(std::string_view mask);

// The Path command: changes the current directory, and drive, to the one typed.
void ChangeDirectory();
// The Save As command: asks for a name and stores the picture under it.
// True only when the picture was stored.
bool SaveAs();
// Asks whether to leave the program; sets QuitRequested on "确定". While the
// question is open a second call asks nothing.
void AskExit();
