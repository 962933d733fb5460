#pragma once

// Scene A: the opening. Its phase is written by the timeline.
struct SceneA {
    float time = 0;
    float phase = 0;

    void init();
    void update();
    void draw();
    void free();
};

extern SceneA sceneA;
