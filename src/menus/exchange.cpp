// The clipboard and dropped files.
#include "menus/exchange.h"

void CopyToClipboard() {}

void PasteFromClipboard() {}

void OpenDroppedFile(const std::string&) {}
