/*
 * Runs the demo from window creation to teardown. runDemo opens the window, prepares the music and
 * GL context, then polls events and makes an idle pass on each idle poll. The first pass loads
 * every picture and the scenes, then starts the music, so the start tick is taken after loading.
 * Later passes render a frame whenever the 15 ms gate opens, feeding the music position to the
 * scene timeline, then sleep until the next frame is due. Finishing the timeline, Escape or
 * closing the window tears down in order; a quit event leaves the loop without teardown.
 */
#include "shell/main_loop.h"

#include "kit/globals.h"
#include "platform/sound.h"
#include "platform/ticks.h"
#include "platform/window.h"
#include "shell/music.h"
#include "shell/scene_set.h"
#include "shell/settings.h"
#include "shell/texture_loader.h"
#include "shell/trace.h"

namespace {

// Shared by every idle pass; fullScreen is copied from the settings so teardown knows whether the
// display mode must be restored.
struct MainLoop {
    int fullScreen = 0;
    bool quitRequested = false;
    bool firstPass = true;
    bool frameShown = false;
    float startTick = 0;
    float lastFrameTick = 0;
};

MainLoop loop;

void teardown()
{
    // The context goes first; scene F's release is declared to need no GL.
    glContextDestroy();
    shellTrace("teardown: context released");
    // Stops runDemo's loop once this pass returns.
    loop.quitRequested = true;
    sceneSet.freeScenes();
    shellTrace("teardown: scenes freed");
    if (loop.fullScreen) {
        windowRestoreDisplayMode();
        shellTrace("teardown: display mode restored");
    }
    soundClose();
    shellTrace("teardown: sound closed");
}

void firstPass()
{
    loadEverything();
    music.start(demoSettings.musicKind, demoSettings.volume);
    loop.startTick = tickAsFloat(tickCount());
    shellTrace("running");
}

// Rather than spin through idle passes until the gate opens, sleep until the
// millisecond before it (an event wakes the loop at once). Waking can be late
// by a fraction of a tick, so the last tick is still polled for: the gate
// then opens on exactly the tick it would have opened on.
void sleepUntilFrameDue()
{
    const uint32_t ticks = ticksUntilFrameDue(loop.lastFrameTick, tickCount());
    if (ticks > 1) windowWaitForEvent(int(ticks - 1));
}

void idlePass()
{
    // loadEverything clears firstPass, so loading and starting the music happen on the first pass
    // only.
    if (loop.firstPass) firstPass();
    elapsedMs = millisecondsSince(loop.startTick, tickCount());
    const float currentTick = tickAsFloat(tickCount());
    if (frameDue(loop.lastFrameTick, currentTick)) {
        loop.lastFrameTick = currentTick;
        renderFrame(music.positionMs());
        if (!loop.frameShown) shellTrace("first frame");
        loop.frameShown = true;
    }
    if (sceneSet.finished == 1 || windowEscapePressed() || windowCloseRequested()) {
        teardown();
        return;
    }
    sleepUntilFrameDue();
}

}  // namespace

void loadEverything()
{
    textureLoader.start();
    while (textureLoader.done != 1) {
        textureLoader.step();
        textureLoader.drawLoadingScreen();
        windowSwapBuffers();
    }
    loop.firstPass = false;
    sceneSet.initScenes();
}

void renderFrame(int positionMs)
{
    sceneSet.updateScenes();
    sceneSet.musicTimeMs = float(positionMs);
    sceneSet.drawFrame();
}

int runDemo()
{
    demoSettings.setDefaults();
    screenWidth = demoSettings.width;
    screenHeight = demoSettings.height;
    loop.fullScreen = demoSettings.fullScreen;

    const WindowConfig config = {screenWidth, screenHeight, demoSettings.bitsPerPixel, loop.fullScreen != 0,
                                 demoSettings.windowTitle};
    if (!windowCreate(config)) return 0;
    windowSwitchDisplayMode();
    music.prepare(demoSettings.musicKind);
    glContextCreate();
    shellTrace("started");

    while (!loop.quitRequested) {
        const PollResult polled = windowPollEvent();
        if (polled == POLL_QUIT) {
            shellTrace("quit without teardown");
            loop.quitRequested = true;
            break;
        }
        if (polled == POLL_IDLE) idlePass();
    }
    return 0;
}
