/*
 * Ties the scenes to the music clock. initScenes resets the clock and finished flag and sets up
 * the scenes once. updateScenes runs every frame for scenes A, F and G, whatever is on screen, and
 * raises scene B's frame flag. drawFrame reads the music time the caller stored, writes the cues,
 * draws the one scene whose window holds that time, sets finished past the end mark, then lowers
 * B's flag and swaps buffers.
 */
#include "shell/scene_set.h"

#include "kit/texture_slots.h"
#include "platform/window.h"
#include "scenes/scene_a.h"
#include "scenes/scene_b.h"
#include "scenes/scene_c.h"
#include "scenes/scene_d.h"
#include "scenes/scene_eh.h"
#include "scenes/scene_fg.h"
#include "shell/timeline.h"

SceneSet sceneSet;

void SceneSet::initScenes()
{
    musicTimeMs = 0;
    finished = 0;
    sceneB.init();
    sceneD.init();
    sceneC.time = 0;
    sceneA.init();
    sceneF.init();
    sceneG.init();
    sceneH.init();
}

void SceneSet::updateScenes()
{
    sceneA.update();
    sceneF.update();
    sceneG.update();
    sceneB.frameStarted = 1;
}

void SceneSet::freeScenes()
{
    sceneA.free();
    sceneF.release();
    sceneG.release();
}

SceneId sceneAt(float t)
{
    // Windows share their end points and are open at both ends, so at exactly 0 or 29535 ms no
    // window holds t and nothing is drawn.
    for (int scene = SCENE_A; scene <= SCENE_H; ++scene)
        if (timeline::inside(timeline::SCENE_WINDOWS[scene], t)) return SceneId(scene);
    return SCENE_NONE;
}

void writeCues(float t)
{
    using namespace timeline;
    const Window openingWindow = SCENE_WINDOWS[SCENE_A];
    if (inside(openingWindow, t)) sceneA.phase = 0.0f;
    // Each passed mark overwrites the phase, so it ends as the count of marks passed: at t =
    // 15000, marks 12956 and 14791 are behind, giving phase 2.
    for (int mark = 0; mark < 5; ++mark)
        if (inside({SCENE_A_PHASE_MARKS[mark], openingWindow.to}, t)) sceneA.phase = float(mark + 1);

    if (inside(SCENE_WINDOWS[SCENE_B], t)) sceneB.flash = 0;
    for (Window flash : SCENE_B_FLASHES)
        if (inside(flash, t)) sceneB.flash = 1;

    for (int section = 0; section < 3; ++section)
        if (inside(SCENE_D_SECTIONS[section], t)) sceneD.cue = section + 2;
    // Beats come after sections, so a beat's cue 1 wins over the section cue; outside these
    // windows the cue keeps its last value.
    for (Window beat : SCENE_D_BEATS)
        if (inside(beat, t)) sceneD.cue = 1;
}

void SceneSet::drawFrame()
{
    const float t = musicTimeMs;
    writeCues(t);
    switch (sceneAt(t)) {
    case SCENE_A: sceneA.draw(); break;
    case SCENE_B: sceneB.draw(); break;
    case SCENE_C: sceneC.draw(); break;
    case SCENE_D: sceneD.draw(); break;
    case SCENE_E: SceneE::draw(SLOT_DANCE); break;
    case SCENE_F: sceneF.draw(); break;
    case SCENE_G: sceneG.draw(); break;
    case SCENE_H: sceneH.draw(); break;
    case SCENE_NONE: break;
    }
    if (t > timeline::END_MARK) finished = 1;
    sceneB.frameStarted = 0;
    windowSwapBuffers();
}
