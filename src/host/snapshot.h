// Snapshots: the screen written as an 8-bit indexed PNG whose palette shows
// each pixel value in the colour it has on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The RGB colour each pixel value shows now (value 0 the background colour).
std::array<std::array<uint8_t, 3>, 16> ScreenPalette();

// The screen's pixel values, with the mouse pointer drawn in where it is shown
// when withPointer is set.
std::vector<uint8_t> ComposeScreen(bool withPointer);

// Writes pixel values 0 ... 15, Width x Height of them row by row, to an open
// file as an 8-bit indexed PNG with the 16 colours of Palette; false when it
// could not.
bool WriteIndexedPng(std::FILE* file, int width, int height, const uint8_t* pixels,
                     const std::array<std::array<uint8_t, 3>, 16>& palette);

// Writes a snapshot to a host path, as pictures are written: through a
// temporary file, never through a link or over anything that is not a
// regular file, never over the program's own files (host/writefile.h).
// False, with the reason in Why, when it was not written.
bool WriteSnapshot(const std::string& hostPath, bool withPointer, std::string* why = nullptr);

// F12 of the window: the screen as a snapshot under the first free name
// quilmara-0001.png ... quilmara-9999.png of the folder Dir, made anew and
// never through a link. The path written, or "" with the reason in Why.
std::string WriteScreenshotInto(const std::string& dir, std::string& why);
