// The table of the drawing tools.
#include "tools/toolbox.h"

#include "common/texts.h"
#include "tools/freehand.h"
#include "tools/shapes.h"

namespace {

void Pen(const Rect16& c) { PenTool(c.X1, c.Y1, c.X2, c.Y2); }
void Brush(const Rect16& c) { BrushTool(App.BrushSize, c.X1, c.Y1, c.X2, c.Y2); }
void Circle(const Rect16& c) { CircleTool(c.X1, c.Y1, c.X2, c.Y2); }
void Rectangle(const Rect16& c) { RectangleTool(c.X1, c.Y1, c.X2, c.Y2); }
void Line(const Rect16& c) { LineTool(c.X1, c.Y1, c.X2, c.Y2); }
void Block(const Rect16& c) { BlockTool(c.X1, c.Y1, c.X2, c.Y2, App.BlockRect); }

}  // namespace

const ToolEntry Tools[7] = {
    {Tool::Pen, Pen, 1, 0, nullptr, false},                              // "画笔"
    {Tool::Brush, Brush, 2, 0, nullptr, false},                          // "刷子"
    {Tool::Circle, Circle, 3, 1, nullptr, false},                        // "多用板", "正圆"
    {Tool::Ellipse, Pen, 3, 2, Text::EllipseNotAvailable, false},        // "多用板", "椭圆"
    {Tool::Rectangle, Rectangle, 3, 3, nullptr, false},                  // "多用板", "矩形"
    {Tool::Line, Line, 3, 4, nullptr, false},                            // "多用板", "直尺"
    {Tool::Block, Block, 0, 0, nullptr, true},                           // the Edit menu's "定义块"
};

const ToolEntry& ToolEntryOf(Tool number) {
  for (const ToolEntry& t : Tools)
    if (t.Number == number) return t;
  return Tools[0];
}

const ToolEntry* ToolOfMenu(uint16_t menuItem, uint16_t shapesItem) {
  if (menuItem == 0) return nullptr;
  for (const ToolEntry& t : Tools)
    if (t.MenuItem == menuItem && t.ShapesItem == shapesItem) return &t;
  return nullptr;
}

void RunCurrentTool() {
  const ToolEntry& t = ToolEntryOf(App.CurrentTool);
  t.Run(App.CanvasRect);
  if (t.Once) App.CurrentTool = Tool::Pen;
}
