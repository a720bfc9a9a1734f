// How the machine is fitted out, and the language it shows its texts in.
#include "machine/config.h"

MachineConfig Machine;

Language TextLanguage() { return Machine.Lang; }
