// How the machine is fitted out: the adapter that detection finds, whether a
// mouse driver is loaded, the host folder under each DOS drive, the command
// line and the language of the texts. The host fills it in when the process
// starts (from its settings); the machine only reads it, but for the drive
// its DOS maps for the folder of a picture opened from outside the program
// (DosNameOfHostFile).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/language.h"

struct MachineConfig {
  int16_t AdapterDriver = 9;          // what detection finds: 9 VGA, 3 EGA, 7 Hercules, 1 CGA
  bool MouseInstalled = true;
  std::string Drives[26];             // the host folder of each DOS drive; empty: no such drive
  std::vector<std::string> Arguments; // the program's command line, without the program name
  Language Lang = Language::Chinese;  // the language of the program's texts
};

extern MachineConfig Machine;
