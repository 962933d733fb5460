#pragma once
#include <string>

// Member names come from the archive, and shown raw they could move the
// cursor, forge lines or send escape sequences to the terminal. Every byte
// that is not part of a printable character (C0 and C1 controls, DEL, line
// separators and bidirectional overrides, bytes that are not UTF-8) is shown
// as \xNN; everything else as it is.
std::string printableName(const std::string& name);
