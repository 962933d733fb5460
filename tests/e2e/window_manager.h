#pragma once
#include <string>

// Asks the top-level window whose title contains titlePart to close, the way
// a window manager does for its close button (a WM_DELETE_WINDOW message).
// False when no such window is found.
bool askWindowToClose(const std::string& display, const std::string& titlePart);
