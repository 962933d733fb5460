#pragma once

enum SceneId { SCENE_NONE = -1, SCENE_A, SCENE_B, SCENE_C, SCENE_D, SCENE_E, SCENE_F, SCENE_G, SCENE_H };

// The sequence of scenes against the music: which scene is on, the cues the
// scenes react to, and the end of the demo.
struct SceneSet {
    float musicTimeMs = 0;
    int finished = 0;

    void initScenes();
    void updateScenes();
    void drawFrame();
    void freeScenes();
};

extern SceneSet sceneSet;

// The scene whose window holds music time t, or SCENE_NONE.
SceneId sceneAt(float t);

// Writes the cue fields of scenes A, B and D for music time t.
void writeCues(float t);
