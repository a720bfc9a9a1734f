// The main event loop: the current tool over the canvas, and the main
// window's controls everywhere else.
#pragma once

// Runs passes until QuitRequested is set at the start of a pass.
void MainLoop();
