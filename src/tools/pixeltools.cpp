// Fill and colour pick at the pointer.
#include "tools/pixeltools.h"

void FillAtPointer() {}

void PickAtPointer() {}
