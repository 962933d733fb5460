#pragma once
#include "models/model.h"

constexpr int FLAKE_COUNT = 20;

// Scene F: the greetings. Flakes rise over a shaking picture, a title and a
// scrolling list under a tinted band, with the greetings model on top. The
// flakes and the model move on every frame of the demo, on screen or not.
struct SceneF {
    float* flakeX[FLAKE_COUNT];  // each flake's position in its own heap cell, owned
    float* flakeY[FLAKE_COUNT];
    Model model;

    // Takes 40 numbers from demoRand(), then loads the model (or ends the process).
    void init();
    void update();
    void draw();
    // Needs no GL: runs after the context is gone. The model stays.
    void release();
};

// What scene F's draw carries from frame to frame; only its frames move it.
struct SceneFPersistent {
    float shakeOffset = 0;  // of the shaking picture: 0 to just below 0.1 in 11 steps
};

// Scene G: the moon model over its background and masked picture.
struct SceneG {
    Model model;

    void init();
    void update();
    void draw();
    void release();
};

extern SceneF sceneF;
extern SceneFPersistent sceneFPersistent;
extern SceneG sceneG;
