#pragma once

// Scene C.
struct SceneC {
    float time = 0;

    void draw();
};

extern SceneC sceneC;
