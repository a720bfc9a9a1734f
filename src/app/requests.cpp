// The table of the window's requests and their answers: the exit question
// for the close button, undo and redo of the picture's history, the
// clipboard, a dropped file, fill and colour pick.
#include "app/requests.h"

#include <iterator>

#include "app/mainloop.h"
#include "app/startup.h"
#include "common/globals.h"
#include "input/mouse.h"
#include "machine/clipboard.h"
#include "machine/graph.h"
#include "menus/exchange.h"
#include "menus/filemenu.h"
#include "picture/history.h"
#include "tools/pixeltools.h"
#include "tools/shapes.h"
#include "tools/toolbox.h"
#include "ui/mainwindow.h"

namespace {

// The drawing state a caller of a poll is in, kept while a request is
// answered over its screen and put back afterwards.
struct CallerState {
  int16_t WriteMode;
  uint16_t Colour;
  LineSettingsType Line;
  FillSettingsType Fill;
  int16_t X, Y;  // the current position
  uint16_t Buttons;
  int16_t MouseX, MouseY;
  bool CursorShown;
  CursorShape Shape;
  bool ShapeSet;
};

CallerState KeepCallerState() {
  CallerState c{GetWriteMode(), GetColor(), {}, {}, GetX(), GetY(), MouseState.Buttons, MouseState.X,
                MouseState.Y, MouseState.CursorShown, MouseState.Shape, MouseState.ShapeSet};
  GetLineSettings(c.Line);
  GetFillSettings(c.Fill);
  return c;
}

void RestoreCallerState(const CallerState& c) {
  if (c.ShapeSet) SetCursorShape(c.Shape);
  if (!c.CursorShown) HideMouse();
  SetWriteMode(c.WriteMode);
  SetColor(c.Colour);
  SetLineStyle(c.Line.LineStyle, c.Line.Pattern, c.Line.Thickness);
  SetFillStyle(c.Fill.Pattern, c.Fill.Colour);
  MoveTo(c.X, c.Y);
  MouseState.Buttons = c.Buttons;
  MouseState.X = c.MouseX;
  MouseState.Y = c.MouseY;
}

// Undo or redo of one step, over whatever has control: the open step ends
// first and begins again after, the block goes, and a tool that has control
// is told that the picture it drew on was replaced.
void TurnHistory(bool undo) {
  const bool reopen = SuspendStep();
  if (undo ? CanUndo() : CanRedo()) {
    const CallerState caller = KeepCallerState();
    SetWriteMode(CopyPut);  // a line tool waits in XOR mode
    SetLineStyle(SolidLn, 0, NormWidth);
    const bool shown = MouseState.CursorShown;
    HideMouse();
    DropBlock();
    if (undo ? UndoStep() : RedoStep()) DrawNameField();
    if (ToolHasControl()) ToolPictureReplaced();
    if (shown) ShowMouse();
    RestoreCallerState(caller);
  }
  if (reopen) BeginStep();
}

void AnswerUndo(const PostedRequest&) { TurnHistory(true); }
void AnswerRedo(const PostedRequest&) { TurnHistory(false); }

// A command of a window key over whatever has control: drawn in copy mode
// with a solid thin line and the pointer hidden; the caller's drawing state
// is put back after.
template <typename F>
void OverTheCaller(F command) {
  const CallerState caller = KeepCallerState();
  SetWriteMode(CopyPut);
  SetLineStyle(SolidLn, 0, NormWidth);
  const bool shown = MouseState.CursorShown;
  HideMouse();
  command();
  if (shown) ShowMouse();
  RestoreCallerState(caller);
}

// The same as one step of the history: the open step ends first and begins
// again after, and a tool that has control is told that the picture it drew
// on was replaced.
template <typename F>
void AsAStep(F command) {
  const bool reopen = SuspendStep();
  OverTheCaller([&] {
    BeginStep();
    command();
    EndStep();
    if (ToolHasControl()) ToolPictureReplaced();
  });
  if (reopen) BeginStep();
}

// A command of a window key over whatever has control that asks the user
// (its boxes, a place to click) and makes its own steps of the history: the
// open step ends first and begins again after, the hand pointer is shown
// meanwhile, the caller's drawing state and pointer are kept, and a tool
// that has control is told that the picture it drew on may have changed.
template <typename F>
void AskingOverTheCaller(F command) {
  const bool reopen = SuspendStep();
  const CallerState caller = KeepCallerState();
  SetWriteMode(CopyPut);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetCursorShape(CursorHand);
  const bool shown = MouseState.CursorShown;
  ShowMouse();
  command();
  if (ToolHasControl()) ToolPictureReplaced();
  if (!shown) HideMouse();
  RestoreCallerState(caller);
  if (reopen) BeginStep();
}

void AnswerFill(const PostedRequest&) { AsAStep(FillAtPointer); }
// The colour under the pointer becomes the drawing colour, where the tool
// that has control keeps it.
void AnswerPick(const PostedRequest&) {
  uint16_t colour = 0;
  OverTheCaller([&] { colour = PickAtPointer(); });
  SetDrawingColour(colour);
}
void AnswerCopy(const PostedRequest&) { CopyToClipboard(); }
void AnswerPaste(const PostedRequest&) {
  if (Clipboard.PasteWaiting) AskingOverTheCaller(PasteFromClipboard);
}
void AnswerDrop(const PostedRequest& r) {
  AskingOverTheCaller([&] { OpenDroppedFile(r.File); });
}

// The close button: the exit question of File, Exit over whatever is on the
// screen, drawn in copy mode with a solid thin line. "确定" ends the program
// through its shut-down (at a poll of the main loop itself, the main loop
// ends); "取消" puts the screen back and leaves the caller's drawing
// settings, pointer and MouseState as they were.
void AnswerClose(const PostedRequest&) {
  const CallerState caller = KeepCallerState();
  SetWriteMode(CopyPut);
  SetLineStyle(SolidLn, 0, NormWidth);
  SetCursorShape(CursorHand);
  AskExit();
  // A close meanwhile was answered by this question; what acts where undo
  // acts does nothing in a box.
  DropWindowRequests(WindowRequest::Close);
  for (int i = 0; i < WindowRequestCount; ++i)
    if (WindowRequestTable[i].Where == RequestPlace::WhereUndoActs) DropWindowRequests(WindowRequestTable[i].Request);
  if (App.QuitRequested && !MainLoopAtItsOwnPoll()) ShutDown();
  // The click that answered is not taken for the caller's.
  WaitButtonRelease();
  RestoreCallerState(caller);
}

bool UndoActsHere() { return MainLoopAtItsOwnPoll() || ToolHasControl(); }

}  // namespace

const WindowRequestEntry WindowRequestTable[] = {
    {WindowRequest::Close, RequestPlace::Anywhere, AnswerClose},
    {WindowRequest::Undo, RequestPlace::WhereUndoActs, AnswerUndo},
    {WindowRequest::Redo, RequestPlace::WhereUndoActs, AnswerRedo},
    {WindowRequest::Copy, RequestPlace::WhereUndoActs, AnswerCopy},
    {WindowRequest::Paste, RequestPlace::WhereUndoActs, AnswerPaste},
    {WindowRequest::Drop, RequestPlace::WhereUndoActs, AnswerDrop},
    {WindowRequest::Fill, RequestPlace::WhereUndoActs, AnswerFill},
    {WindowRequest::Pick, RequestPlace::WhereUndoActs, AnswerPick},
};
const int WindowRequestCount = static_cast<int>(std::size(WindowRequestTable));

void AnswerWindowRequest(const PostedRequest& request) {
  if (App.QuitRequested) return;
  for (const WindowRequestEntry& e : WindowRequestTable) {
    if (e.Request != request.Request) continue;
    if (e.Where == RequestPlace::WhereUndoActs) {
      if (!UndoActsHere()) return;
      if (MouseState.Buttons != 0) {
        PostWindowRequest(request.Request, request.File);
        return;
      }
    }
    e.Answer(request);
    return;
  }
}
