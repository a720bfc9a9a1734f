// The main event loop: the current tool over the canvas, and the main
// window's controls everywhere else.
#pragma once

// Runs passes until QuitRequested is set at the start of a pass, or at one
// of the loop's own polls.
void MainLoop();
// True while the main loop polls on its own, between two commands.
bool MainLoopAtItsOwnPoll();
