#pragma once

// Scene E draws one full-view picture and keeps no state.
struct SceneE {
    static void draw(int imageSlot);
};

// Scene H: the closing logo.
struct SceneH {
    float time = 0;
    int state = 0;

    void init();
    void draw();
};

extern SceneH sceneH;
