#pragma once
// Internal to platform/: the SDL objects behind the window and offscreen services.
#include <SDL.h>

struct PlatformState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullScreen = false;
    bool offscreen = false;  // rendering into a framebuffer object, nothing to present
    bool closeRequested = false;
    bool escapeTapped = false;  // an Escape press taken since the last look
};

extern PlatformState platformState;

// Asks for the demo's pixel format: double-buffered RGBA, 24 colour bits, 16-bit depth,
// a compatibility-profile context.
void requestDemoGLAttributes();
