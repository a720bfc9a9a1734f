// Snapshots: the screen written as an 8-bit indexed PNG whose palette shows
// each pixel value in the colour it has on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The RGB colour each pixel value shows now (value 0 the background colour).
std::array<std::array<uint8_t, 3>, 16> ScreenPalette();

// The screen's pixel values, with the mouse pointer drawn in where it is shown
// when withPointer is set.
std::vector<uint8_t> ComposeScreen(bool withPointer);

// Writes a snapshot to a host path; false when it cannot be written.
bool WriteSnapshot(const std::string& hostPath, bool withPointer);
