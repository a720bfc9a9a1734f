// Pictures in and out of the program: the clipboard's copy and paste, and a
// file dropped on the window.
#pragma once

#include <string>

// Copies the block's inside (or, with no block, the canvas inside its frame)
// to the clipboard as pixel values with the background colour; nothing on
// the screen changes. A block with nothing inside its outline copies
// nothing. Called by the window's Copy request where undo acts.
void CopyToClipboard();
// Places the clipboard's picture, which the host read and converted, as Read
// block places a block read from a file: the box asking for the click of
// both buttons, the click, the picture drawn there as one step of the
// history. Nothing happens when the host found no picture. Called by the
// window's Paste request where undo acts.
void PasteFromClipboard();
// The DOS name under which the program opens the host file File, one from
// outside it (dropped on the window, named on its command line), of which
// the host has offered what it found (machine/clipboard.h): a picture of
// another program, which the host converted, is written as a GSG picture
// under its name in the DOS form (MYPHOTO.GSG) in the current directory,
// asking before it replaces one, and so is a GSG picture the host holds only
// as its bytes (machine/clipboard.h); any other file goes by the DOS name of the
// host file (machine/dos.h DosNameOfHostFile), so that Save writes it back
// there. False, after the box that says why (none when the user kept the
// file there), when there is no name to open.
bool FileFromOutside(const std::string& file, std::string& name);
// Opens the dropped file File (a host path) by its FileFromOutside name as
// Open opens a picture: one step of the history. Called by the window's Drop
// request where undo acts.
void OpenDroppedFile(const std::string& file);
