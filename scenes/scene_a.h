#pragma once

constexpr int PARTICLE_COUNT = 2000;

// One of scene A's additive sparks: flies out, leaves the box, then drifts in
// small circles for the rest of the run.
struct Particle {
    float x;  // lower-left corner, view units
    float y;
    float accel;  // added to speed at every flying step (negative)
    float dirX;
    float dirY;
    float speed;
    int stopped;  // 1 once the particle has left the box; never goes back to 0
    float wobbleAngle;
    float wobbleRate;

    // Takes eight numbers from demoRand().
    void place();
    void step();
    // Its four corners, inside the glBegin(GL_QUADS) that draws all particles.
    void addCorners() const;
};

// Scene A: the opening. Its phase (0.0 to 5.0, whole numbers) is written by
// the timeline and alone chooses between the six looks.
struct SceneA {
    float time;
    float phase;
    Particle* particles[PARTICLE_COUNT];

    void init();
    // Steps every particle once, from phase 4 on.
    void update();
    void draw();
    // Needs no GL: runs after the context is gone.
    void free();
};

// What scene A's draw carries from frame to frame. Nothing resets it during
// the run, so each value keeps its last one when the phase or scene changes.
struct SceneAPersistent {
    float ringScale = 0.15f;  // scale of the three spinning copies
    int zoomFrames = 50;      // frames drawn in phase 1
    int waveOn = 1;           // multiplies the wave of the band's edges; 0 from phase 4 on
    float veilAlpha = 1.5f;   // white veil of phases 4 and 5
    float fadeAlpha = 0.0f;   // black veil of phase 3
};

extern SceneA sceneA;
extern SceneAPersistent sceneAPersistent;

// A filled regular polygon at z = -1 with its first vertex straight up,
// running clockwise.
void drawDisc(float radius, int segments);
