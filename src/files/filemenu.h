// The File menu.
#pragma once

// Opens the File menu and runs the chosen command.
void FileMenu();
