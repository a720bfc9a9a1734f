// The help box and its details box.
#pragma once

// Shows the help box until OK or Enter; the screen is put back as it was.
void HelpBox();
