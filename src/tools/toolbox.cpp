// The table of the drawing tools.
#include "tools/toolbox.h"

#include <iterator>

#include "common/globals.h"
#include "common/texts.h"
#include "picture/history.h"
#include "tools/freehand.h"
#include "tools/shapes.h"

namespace {

// Finds a tool's row by its number or by its menu items, and hands control to that row's function
// with the canvas rectangle. RunCurrentTool brackets the run with this flag and, where the row
// asks for it, with one history step. Meanwhile ToolPictureReplaced can reach the running tool's
// callback through CurrentTool.
bool toolRuns = false;

void RunPen(const Rect16& c) { PenTool(c.X1, c.Y1, c.X2, c.Y2); }
void RunBrush(const Rect16& c) { BrushTool(App.BrushSize, c.X1, c.Y1, c.X2, c.Y2); }
void RunCircle(const Rect16& c) { CircleTool(c.X1, c.Y1, c.X2, c.Y2); }
void RunRectangle(const Rect16& c) { RectangleTool(c.X1, c.Y1, c.X2, c.Y2); }
void RunLine(const Rect16& c) { LineTool(c.X1, c.Y1, c.X2, c.Y2); }
void RunBlock(const Rect16& c) { BlockTool(c.X1, c.Y1, c.X2, c.Y2, App.BlockRect); }

}  // namespace

const ToolEntry ToolTable[] = {
    {Tool::Pen, RunPen, 1, 0, nullptr, false, false, nullptr},                          // "画笔"
    {Tool::Brush, RunBrush, 2, 0, nullptr, false, false, nullptr},                      // "刷子"
    {Tool::Circle, RunCircle, 3, 1, nullptr, false, true, CircleForgets},               // "多用板", "正圆"
    {Tool::Ellipse, RunPen, 3, 2, &Text::EllipseNotAvailable, false, false, nullptr},   // "多用板", "椭圆"
    {Tool::Rectangle, RunRectangle, 3, 3, nullptr, false, true, RubberBandForgets},     // "多用板", "矩形"
    {Tool::Line, RunLine, 3, 4, nullptr, false, true, RubberBandForgets},               // "多用板", "直尺"
    {Tool::Block, RunBlock, 0, 0, nullptr, true, false, BlockForgets},                  // the Edit menu's "定义块"
};
const int ToolCount = static_cast<int>(std::size(ToolTable));

const ToolEntry& ToolEntryOf(int16_t number) {
  for (const ToolEntry& t : ToolTable)
    if (t.Number == number) return t;
  // The fallback is the first row, so the pen has to stay at the head of the table.
  return ToolTable[0];
}

const ToolEntry* ToolOfMenu(uint16_t menuItem, uint16_t shapesItem) {
  // The block's row holds 0 and 0, so without this test the pair (0, 0) would choose the block
  // tool.
  if (menuItem == 0) return nullptr;
  for (const ToolEntry& t : ToolTable)
    if (t.MenuItem == menuItem && t.ShapesItem == shapesItem) return &t;
  return nullptr;
}

bool ToolHasControl() { return toolRuns; }

void ToolPictureReplaced() {
  const ToolEntry& t = ToolEntryOf(App.CurrentTool);
  if (t.PictureReplaced) t.PictureReplaced();
}

void RunCurrentTool() {
  // The row is looked up once, so EndStep pairs with BeginStep even if CurrentTool changes during
  // the run.
  const ToolEntry& t = ToolEntryOf(App.CurrentTool);
  toolRuns = true;
  if (t.RunIsStep) BeginStep();
  t.Run(App.CanvasRect);
  if (t.RunIsStep) EndStep();
  toolRuns = false;
  // Switched only after the run: until then ToolPictureReplaced needs CurrentTool to find this
  // tool's callback.
  if (t.Once) App.CurrentTool = Tool::Pen;
}
