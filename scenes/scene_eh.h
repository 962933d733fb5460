#pragma once

// Scene E: one picture filling the view, the same on every frame. No state.
struct SceneE {
    static void draw(int imageSlot);
};

// Scene H: the closing scene. A turning, pulsing logo under a red band that
// sweeps up and down carrying a second picture.
struct SceneH {
    float time = 0;  // elapsedMs / 10, recomputed by every draw
    int state = 0;   // 2 fades the scene to black; nothing ever sets it

    void init();
    void draw();
};

// What scene H's draw carries from frame to frame: nothing resets it.
struct SceneHPersistent {
    float fadeLevel = 0;  // alpha of the black veil of state 2
};

extern SceneH sceneH;
extern SceneHPersistent sceneHPersistent;
