// The drawing tools in one table: each tool's number, what runs it over the
// canvas, and the entry of the Tools menu that chooses it.
#pragma once

#include <cstdint>

#include "common/phrase.h"
#include "common/types.h"

// The tools a press in the canvas runs, by the numbers CurrentTool holds. A
// number without a tool of its own runs the pen (the ellipse has none).
namespace ToolNumbers {
enum Tool : int16_t { Pen = 1, Brush = 2, Circle = 3, Ellipse = 4, Rectangle = 5, Line = 6, Block = 7 };
}
using Tool = ToolNumbers::Tool;

struct ToolEntry {
  Tool Number;
  // Runs the tool while the pointer is inside the canvas; returns when it leaves.
  void (*Run)(const Rect16& canvas);
  // The item of the Tools menu that chooses the tool and, for "多用板", the
  // item of its shapes menu; 0 where no menu entry chooses it.
  uint16_t MenuItem;
  uint16_t ShapesItem;
  // The warning shown when the menu chooses a tool that is not there yet, or nullptr.
  const Text::Phrase* Unavailable;
  // The tool runs once, and the pen is current again after it.
  bool Once;
  // What the tool draws while it has control is one step of the picture's
  // history (the pen and the brush make a step of each stroke themselves).
  bool RunIsStep;
  // Called when an undo or a redo replaced the picture while the tool has
  // control: the tool forgets what it keeps of the picture it drew on (a line
  // in XOR, a centre and the square saved around it); nullptr when it keeps
  // nothing.
  void (*PictureReplaced)();
};

extern const ToolEntry ToolTable[];
extern const int ToolCount;

// The entry of a tool's number; the pen's for a number without a tool of its own.
const ToolEntry& ToolEntryOf(int16_t number);
// The entry that Tools-menu item MenuItem (and shapes item ShapesItem) chooses, or nullptr.
const ToolEntry* ToolOfMenu(uint16_t menuItem, uint16_t shapesItem);

// Called by the main loop while the pointer is inside the canvas: runs the
// current tool until the pointer leaves it.
void RunCurrentTool();
// True while a tool has control.
bool ToolHasControl();
// The picture was replaced under the tool that has control: its entry's
// PictureReplaced, if any.
void ToolPictureReplaced();
