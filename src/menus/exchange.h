// Pictures in and out of the program: the clipboard's copy and paste, and a
// file dropped on the window.
#pragma once

#include <string>

// Copies the block (or, with no block, the canvas inside its frame) to the
// clipboard. Called by the window's Copy request where undo acts.
void CopyToClipboard();
// Places the clipboard's picture as Read block places a block read from a
// file. Called by the window's Paste request where undo acts.
void PasteFromClipboard();
// Opens the dropped file File (a host path) as Open opens a picture. Called
// by the window's Drop request where undo acts.
void OpenDroppedFile(const std::string& file);
