#pragma once

// Scene D: the credits. Its cue (section 2, 3, 4 or beat 1) is written by the timeline.
struct SceneD {
    float time = 0;
    int cue = 0;

    void init();
    void draw();
};

extern SceneD sceneD;
