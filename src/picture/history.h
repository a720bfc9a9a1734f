// The picture's history for undo and redo: each step of the user's keeps the
// pixels it changed in the drawing area, row span by row span, in runs (as
// they were before it while it is made, as they were after it once it is
// undone: the screen holds the other), and the picture's name and place
// before and after. The steps together stay within HistoryBudget bytes; the
// oldest go first. The history also knows which of its states a file holds:
// the picture on the screen has unsaved changes when its state is none of
// them, which the window's title marks and the host's keeping follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "common/types.h"

inline constexpr size_t HistoryBudget = size_t{32} << 20;

// One step: from row Top on, for each row the first column (from the area's
// left edge) and the number of pixels that changed, two numbers a row; the
// changed pixels of all rows in turn, in runs (EncodeRuns): before the step
// while it is made, after it while it is undone.
struct HistoryStep {
  int Top = 0;
  std::vector<uint16_t> Spans;
  std::vector<uint8_t> Runs;
  size_t Pixels = 0;  // the changed pixels, in all
  std::string NameBefore, DirBefore, NameAfter, DirAfter;
  // The drawing the step leaves: the one it was made in, or a drawing of its
  // own for the step of an Open, a New or another picture named anew.
  uint32_t Drawing = 0;
  bool Saved = false;  // the picture the step leaves is what its file holds
  size_t Bytes() const;
};

struct HistoryState {
  Rect16 Area;                    // the drawing area the steps lie in
  std::deque<HistoryStep> Steps;  // the oldest first
  size_t Done = 0;                // the steps made: the ones from Done on can be redone
  size_t StepBytes = 0;           // what the steps hold
  bool Open = false;              // a step has begun and not ended
  std::vector<uint8_t> Start;     // the area as the open step found it
  std::string StartName, StartDir;
  bool OpensDrawing = false;      // the open step is an Open or a New (BeginDrawing)
  uint32_t FirstDrawing = 0;      // the drawing before the oldest step
  bool FirstSaved = true;         // the picture before the oldest step is what its file holds
  size_t PeakBytes = 0;           // the most HistoryBytes has been
};

extern HistoryState History;

// The area the history keeps: the whole screen in full-screen mode, the
// canvas with its frame in the window.
Rect16 HistoryArea();
// A fresh, empty history of the current drawing area: at the program's start
// and when full-screen mode is entered or left. The picture on the screen
// then is a drawing of its own with no unsaved changes.
void ResetHistory();
// A step of the user's may begin here (a press of the pen, a tool entered, a
// command that changes the picture): keeps the drawing area, without the
// block outline. A step that is open already ends first.
void BeginStep();
// The step ends: what changed in the drawing area since BeginStep (the block
// outline aside), and a change of the picture's name or place, becomes a step,
// which drops the steps that could have been redone. Nothing changed, no step.
void EndStep();
// Ends the open step, if any, before an undo or a redo; true when one was
// open (it is begun again afterwards with BeginStep).
bool SuspendStep();
// Called by Open and New within their step (after BeginStep): the picture
// the step leaves is a drawing of its own, just as its file holds it (New's
// blank untitled picture has nothing to save either). Undoing the step gives
// back the drawing before, with its own name.
void BeginDrawing();
// Called after the picture on the screen was saved to the file PictureFile
// gives: its state is what that file holds now, and no other state of the
// history under that file's name is any more.
void MarkPictureSaved();
// Called after Save As stored the picture under a new name (App.PictureName
// and PictureDir are the new ones): every state of the drawing on the screen,
// from the Open or New that began it to the next, takes the new name, so
// that no undo or redo gives back the name the picture was saved away from.
void RenameDrawing();
// True when the picture, as its last completed step left it, has changes
// that its file does not hold.
bool PictureUnsaved();
// The drawing on the screen: its number changes with each Open and New (and
// with each fresh history) and comes back with their undo.
uint32_t CurrentDrawing();
bool CanUndo();
bool CanRedo();
// Put the drawing area back as it was before the last step made, or make
// the next undone step again, by swapping the step's pixels with the
// screen's; the block outline must be off the screen. The picture's name
// and place follow; true when they changed (the caller redraws the name
// field).
bool UndoStep();
bool RedoStep();
// What the history holds now: its steps and the copy of the open step.
size_t HistoryBytes();

// The run coding of pixel values 0 ... 15: a byte 0x80 + v and a byte n are a
// run of n + 4 pixels of the value v; a byte t below 0x80 is followed by
// t + 1 bytes of two pixels each, the first in the high half.
void EncodeRuns(const uint8_t* pixels, size_t count, std::vector<uint8_t>& out);
// Decodes Count pixels; false when the runs end early.
bool DecodeRuns(const std::vector<uint8_t>& runs, uint8_t* pixels, size_t count);
