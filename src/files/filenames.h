// The names and places of the picture files: the current picture's name and
// the file Save writes, the program's own files that no command touches,
// wildcards, the file list to pick a name from, the overwrite question and
// the test that a name can be written.
#pragma once

#include <string>
#include <string_view>

#include "common/types.h"

// True when the base name is exactly "*" or the extension exactly ".*".
bool IsWildcard(std::string_view path);
// The base name and extension of a path, without its directory part.
std::string NameAndExt(std::string_view path);
// The second line of a question about a file: Start, the name and extension
// of Path, and the closing "“ 吗？".
std::string NameQuestion(std::string_view start, std::string_view path);
// Asks whether the file Path, which is there already, is to be overwritten;
// true when the user answers "覆盖".
bool AskOverwrite(std::string_view path);
// True when a file of that name can be written; the file system is left as
// it was: a new name is tested with a temporary file in its directory, and
// never appears itself.
bool CanCreate(std::string_view path);
// Lists the names matching Mask (at most 15, and only as many as fit on the
// screen) and returns the one chosen with the directory and drive of the mask
// in front of it (SUB\*.GSG gives SUB\PIC.GSG), or the empty string when
// nothing matches or nothing is chosen.
std::string PickFile(std::string_view mask);

// Names the picture on the screen: PictureName as the name field shows it,
// and PictureDir, the drive and directory its file Name is in now (none for
// the untitled picture), so that Save writes the file there whatever the
// current directory is later.
void NamePicture(const std::string& name);
// The file Save writes the picture to: its name in PictureDir (PictureName
// itself when no directory is kept).
std::string PictureFile();
// True for the files that the program keeps in the folder it started in, the
// settings file and the two run-time files: no command writes over them or
// deletes them.
bool IsProgramFile(std::string_view path);
// Saves the screen rectangle R to the file Name with the block outline, when
// a block is defined, taken off the screen meanwhile and put back after;
// false when the save failed. Leaves the pointer shown, as SaveGsg does.
bool SaveWithoutOutline(const Rect16& r, std::string_view name);
