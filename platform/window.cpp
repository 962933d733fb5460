/*
 * Creates the SDL window and its GL context, turns SIGINT/SIGTERM and window events into flags the
 * demo's loop reads, and converts the Windows-1252 title for SDL. windowCreate must run first: it
 * sets the hints, starts video, installs the signal handlers and stores the window in
 * platformState for the other calls. windowPollEvent records close requests and Escape taps.
 * windowEscapePressed clears the tap each time it is read, while closeRequested is never cleared.
 * The signal flag is checked before every poll and wait.
 */
#include "platform/window.h"

#include "platform/sdl_state.h"

#include <GL/gl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

PlatformState platformState;

namespace {

// Written only from the handler and never reset, so after one signal every later poll returns
// POLL_QUIT.
volatile std::sig_atomic_t quitSignal = 0;

void onQuitSignal(int) { quitSignal = 1; }

// A quit from outside ends the loop at once, like a posted quit message.
// SDL's own handlers are off so that its SDL_QUIT (also sent when the last
// window closes) cannot be mistaken for one.
void installQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    // Nothing extra is blocked while the handler runs; sa_flags stays zero.
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool displayAvailable()
{
    // Any value, even an empty one, counts as a deliberate choice.
    if (std::getenv("SDL_VIDEODRIVER")) return true;  // chosen on purpose, e.g. offscreen in tests
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Empty strings count as unset.
    return (x11 && *x11) || (wayland && *wayland);
}

// Code points of Windows-1252 bytes 0x80..0x9F; the rest match Latin-1.
constexpr unsigned short CP1252_HIGH[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

}  // namespace

void cp1252ToUtf8(const char* text, char* out, int outSize)
{
    int used = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Only bytes 0x80..0x9F go through the table; every other byte is its own code point.
        // Example: 0xE9 stays 0xE9 and encodes as 0xC3 0xA9.
        unsigned code = (*p >= 0x80 && *p < 0xA0) ? CP1252_HIGH[*p - 0x80] : *p;
        char bytes[3];
        int count;
        if (code < 0x80) {
            bytes[0] = char(code);
            count = 1;
        } else if (code < 0x800) {
            bytes[0] = char(0xC0 | (code >> 6));
            bytes[1] = char(0x80 | (code & 0x3F));
            count = 2;
        } else {
            // Every code point here is at most 0xFFFF, so three bytes are always enough.
            bytes[0] = char(0xE0 | (code >> 12));
            bytes[1] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = char(0x80 | (code & 0x3F));
            count = 3;
        }
        // The >= keeps one byte for the terminator, and a character that does not fit ends the
        // conversion rather than being split. Example: outSize 3 with "aé" keeps only "a".
        if (used + count >= outSize) break;
        for (int i = 0; i < count; ++i) out[used++] = bytes[i];
    }
    // With outSize 0 nothing at all is written.
    if (outSize > 0) out[used] = '\0';
}

void requestDemoGLAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

bool windowCreate(const WindowConfig& config)
{
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "use 'capture' to render the demo to a video instead\n");
        return false;
    }
    // Hints are read when the subsystem starts, so they must be set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    installQuitSignals();
    // GL attributes only take effect if they are set before the window and its context are
    // created.
    requestDemoGLAttributes();

    char title[256];
    cp1252ToUtf8(config.title, title, sizeof title);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    // The window only covers the screen as a borderless window; the real mode change waits for
    // windowSwitchDisplayMode.
    if (config.fullScreen) flags |= SDL_WINDOW_BORDERLESS;
    platformState.window = SDL_CreateWindow(title, 0, 0, config.width, config.height, flags);
    if (!platformState.window) return false;
    platformState.fullScreen = config.fullScreen;
    if (config.fullScreen) {
        SDL_DisplayMode mode = {};
        // A depth of 24 or more asks for RGB888, anything less for RGB565. The mode is used only
        // when the window goes SDL_WINDOW_FULLSCREEN.
        mode.format = config.bitsPerPixel >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
        mode.w = config.width;
        mode.h = config.height;
        SDL_SetWindowDisplayMode(platformState.window, &mode);
    }
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void windowSwitchDisplayMode()
{
    if (platformState.window && platformState.fullScreen)
        SDL_SetWindowFullscreen(platformState.window, SDL_WINDOW_FULLSCREEN);
}

void windowRestoreDisplayMode()
{
    if (platformState.window && platformState.fullScreen) SDL_SetWindowFullscreen(platformState.window, 0);
}

void glContextCreate()
{
    platformState.context = SDL_GL_CreateContext(platformState.window);
    SDL_GL_MakeCurrent(platformState.window, platformState.context);
}

void glContextDestroy()
{
    // The context is released from the thread before it is deleted.
    SDL_GL_MakeCurrent(platformState.window, nullptr);
    if (platformState.context) SDL_GL_DeleteContext(platformState.context);
    platformState.context = nullptr;
}

namespace {
unsigned long swapCount = 0;
}

unsigned long windowSwapCount() { return swapCount; }

void windowSwapBuffers()
{
    // Counted on every call, even offscreen or without a window.
    ++swapCount;
    // Offscreen nothing is presented, but the frame must still be completed
    // here as a swap would complete it: otherwise the renderer queues frame
    // after frame and runs them all at the next read-back.
    if (platformState.offscreen) {
        glFlush();
        return;
    }
    if (platformState.window) SDL_GL_SwapWindow(platformState.window);
}

PollResult windowPollEvent()
{
    // The quit flag wins before any event is taken, so pending events stay queued.
    if (quitSignal) return POLL_QUIT;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return POLL_IDLE;
    // Only close and Escape are recorded, but every event taken reports POLL_MESSAGE.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
        platformState.closeRequested = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
        platformState.escapeTapped = true;
    return POLL_MESSAGE;
}

void windowWaitForEvent(int timeoutMs)
{
    // A null event pointer leaves the event queued. A timeout of zero or less, or a pending quit,
    // returns at once.
    if (timeoutMs > 0 && !quitSignal) SDL_WaitEventTimeout(nullptr, timeoutMs);
}

bool windowEscapePressed()
{
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // The key array reflects the events pumped so far, so a tap that ended before this look is
    // caught only through escapeTapped.
    const bool pressed = platformState.escapeTapped || (keys && keys[SDL_SCANCODE_ESCAPE]);
    // Cleared on every call, so one tap is reported once.
    platformState.escapeTapped = false;
    return pressed;
}

bool windowCloseRequested() { return platformState.closeRequested; }
