// The help box and its details box.
#pragma once

// Called for the menu-bar button "帮助" once its mouse button is released.
// Shows the help box until OK or Enter; the details button opens a box over
// it. The screen is put back as it was and the pointer is left shown.
void HelpBox();
