#pragma once
// The window, its OpenGL context, events and keys: what the demo needs of a
// desktop, on SDL2.

struct WindowConfig {
    int width;
    int height;
    int bitsPerPixel;
    bool fullScreen;
    const char* title;  // Windows-1252 bytes
};

// Opens the window (borderless full screen or plain, at (0, 0)) and hides the
// cursor. Returns false when there is no window to be had, after one line on
// stderr when the reason is that no display exists.
bool windowCreate(const WindowConfig& config);

// Switches the display to the window's size and depth (full screen only) and back.
void windowSwitchDisplayMode();
void windowRestoreDisplayMode();

// A double-buffered RGBA context (24 colour bits, 16-bit depth asked for),
// current on the calling thread.
void glContextCreate();
void glContextDestroy();

void windowSwapBuffers();

// How many times windowSwapBuffers was called: the frames presented.
unsigned long windowSwapCount();

enum PollResult {
    POLL_IDLE,     // no event waiting
    POLL_MESSAGE,  // one event taken and handled
    POLL_QUIT,     // a quit from outside (SIGINT/SIGTERM): leave the loop at once
};

// Takes at most one pending event, never blocks.
PollResult windowPollEvent();

// Sleeps until an event is pending (left in the queue for windowPollEvent)
// or timeoutMs have passed, whichever comes first.
void windowWaitForEvent(int timeoutMs);

// True when Escape is down as of the events taken so far, or was pressed
// since the last call: a tap that went down and up between two looks still
// counts once.
bool windowEscapePressed();

// The window manager asked to close the window (close button, Alt+F4).
bool windowCloseRequested();

// Converts Windows-1252 text to UTF-8 (the window manager's encoding).
void cp1252ToUtf8(const char* text, char* out, int outSize);
