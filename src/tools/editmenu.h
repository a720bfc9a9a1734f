// The Edit menu and the block commands.
#pragma once

// Opens the Edit menu and carries out the choice.
void EditMenu();
