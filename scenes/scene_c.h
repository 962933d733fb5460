#pragma once

// Scene C: the lattice. A drifting background, 9 x 9 x 9 translucent dark
// cubes turning and breathing in front of it, and a masked banner. No init,
// update or free of its own: the scene set zeroes `time`.
struct SceneC {
    float time = 0;  // elapsedMs / 20, recomputed by every draw

    void draw();
};

extern SceneC sceneC;
