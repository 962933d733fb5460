#pragma once

// Scenes F and G: the two animated 3DS scenes.
struct SceneF {
    float time = 0;

    void init();
    void update();
    void draw();
    void release();
};

struct SceneG {
    float time = 0;

    void init();
    void update();
    void draw();
    void release();
};

extern SceneF sceneF;
extern SceneG sceneG;
