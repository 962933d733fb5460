#pragma once

constexpr int RING_COUNT = 40;

// Scene B: a lit tunnel of translucent pentagonal rings seen through a masked
// overlay, with white flashes on the timeline's cues.
struct SceneB {
    int frameStarted;  // 1 between the frame's update and its draw: the rings advance only then
    float time;
    int flash;  // 1 inside a flash cue: restarts the white flash

    void init();
    // Leaves GL_LIGHT0 and GL_COLOR_MATERIAL on for the rest of the run; the
    // 3D scenes rely on them.
    void draw();
};

// What scene B keeps from frame to frame; never reset.
struct SceneBPersistent {
    float ringDepth[RING_COUNT] = {};  // depth of ring j before the 2x scale
    int ringsReady = 0;                // ringDepth filled on the first draw
    float flashAlpha = 0.0f;
};

extern SceneB sceneB;
extern SceneBPersistent sceneBPersistent;

// A flat pentagonal frame in the plane z = 0, first corner straight up.
void drawPentagonRing();
