#pragma once

// Scene B: the ring tunnel with its flashes, which the timeline cues.
struct SceneB {
    int frameStarted = 0;
    float time = 0;
    int flash = 0;

    void init();
    void draw();
};

extern SceneB sceneB;
