#pragma once
#include <cstddef>

// The extractor's plain-text diagnostic log. Opened (created or truncated)
// once per process by the first extraction and kept open; every later
// message is appended with one write, so the file is complete after each.
// Every failure of the log itself is silent.

// "debug_unrar.txt" in $TMPDIR, else in /tmp. False when the path does not fit.
bool logDefaultPath(char* out, size_t outSize);

// Creates the log at path (never through a symbolic link, readable by its
// owner only: it holds passwords) and writes the banner. A file already
// there is taken over only when it is a regular file of the current user
// with no second name. Where the file
// cannot be created, the log stays off.
void logOpen(const char* path);

// Opens the log at its default path, on the first call of the process only.
void logOpenOnce();

// Appends one entry. sourceFile is the extractor's source path, cut to
// start at "extractor/".
void logMessage(const char* text, const char* sourceFile, unsigned sourceLine);

// The text of the latest message, kept whether or not the log is on;
// logClearLastMessage empties it.
const char* logLastMessage();
void logClearLastMessage();

// printf-style convenience behind EXTRACTOR_LOG.
void logFormat(const char* sourceFile, unsigned sourceLine, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define EXTRACTOR_LOG(...) logFormat(__FILE__, __LINE__, __VA_ARGS__)
