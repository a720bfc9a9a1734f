// The picture handed to the host's keeping of unsaved pictures
// (machine/unsaved.h) as each completed step of the history leaves it.
#pragma once

#include <cstdint>

// Called by the history after every change of the state on the screen or of
// what is saved: with Unsaved the canvas as Save would store it (the block
// outline left out) goes to the host as the drawing Drawing; without, the
// host learns that nothing is unsaved.
void KeepPicture(bool unsaved, uint32_t drawing);
// Called by the history before KeepPicture when the state on the screen is
// of another drawing than before and that one had unsaved changes: its
// picture, handed over last, is kept at once.
void KeepLeftDrawing();
