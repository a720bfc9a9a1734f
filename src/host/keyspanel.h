// The keys panel: the window keys (host/windowkeys.h) and what each does,
// in the interface's language, in a panel the host shows beside or over the
// screen, never in it. Its ASCII is the 8 x 16 font's; its Chinese comes from
// the program's HZK16 file, read through the machine's DOS. Any key or click
// closes it, and goes no further.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/windowkeys.h"

struct KeysPanelState {
  bool Shown = false;
  uint64_t Changes = 0;  // counts when it was shown or closed
};

extern KeysPanelState KeysPanel;

// What a thing a window key does is called in the panel, in each language
// (the Chinese as GB2312 bytes).
struct KeyLabel {
  HostKey Does;
  WindowRequest Request;  // for HostKey::Request
  const char* English;
  const char* Chinese;
};
extern const KeyLabel KeyLabels[];
extern const int KeyLabelCount;
// The label of a window key's row; nullptr for a thing without one.
const KeyLabel* LabelOf(const WindowKey& key);

// One line of the panel: the key, what it does.
struct KeysPanelRow {
  std::string Key;
  std::string What;
};
// The panel's lines in the run's language: the listed window keys in the
// order of their table.
std::vector<KeysPanelRow> KeysPanelRows();

// The panel's line that says where the manual is, in the run's language
// (the Chinese as GB2312 bytes).
std::string KeysPanelManual();

// The panel's parts at scale 1: its size, the pad inside its frame, and
// where the key and the label of row i begin.
struct KeysPanelLayout {
  int Width = 0;
  int Height = 0;
  int KeyX = 0;
  int WhatX = 0;
  int TitleY = 0;
  int FirstRowY = 0;
  int RowPitch = 20;
  int ManualY = 0;  // the line that says where the manual is
  int CloseY = 0;
};
inline constexpr int KeysPanelPad = 12;   // from the frame's inside to the texts
inline constexpr int KeysPanelFrame = 3;  // the bevel and the black outline
KeysPanelLayout LayOutKeysPanel();
// How wide a text of the panel is at scale 1: 8 pixels an ASCII character,
// 16 a GB2312 one.
int PanelTextWidth(const std::string& text);

// Composes the panel at a display scale into Out (0xFFRRGGBB, row by row),
// Width x Height of the layout times Scale; Chinese glyphs the font file
// cannot give are left blank.
void ComposeKeysPanel(int scale, std::vector<uint32_t>& out, int& width, int& height);

// The window key that shows the panel; any key or click afterwards closes it.
void ShowKeysPanel();
void CloseKeysPanel();
