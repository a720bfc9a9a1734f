// The File menu (no commands yet).
#include "files/filemenu.h"

void FileMenu() {}
