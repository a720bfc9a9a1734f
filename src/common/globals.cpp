// The program's global state.
#include "common/globals.h"

AppGlobals App;
