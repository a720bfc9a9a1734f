// The shape tools (not yet drawing).
#include "tools/shapes.h"

void LineTool(int16_t, int16_t, int16_t, int16_t) {}
void RectangleTool(int16_t, int16_t, int16_t, int16_t) {}
void CircleTool(int16_t, int16_t, int16_t, int16_t) {}
void BlockTool(int16_t, int16_t, int16_t, int16_t, int16_t&, int16_t&, int16_t&, int16_t&) {}
