// The freehand tools (not yet painting).
#include "tools/freehand.h"

void PenTool(int16_t, int16_t, int16_t, int16_t) {}
void BrushTool(int16_t, int16_t, int16_t, int16_t, int16_t) {}
