#pragma once
#include "kit/layer.h"

constexpr int STRIP_SLICES = 30;

// A title picture shown in horizontal slices that appear one at a time in
// random order.
struct SliceStrip {
    float width;
    float height;
    int shown[STRIP_SLICES];  // 1 = visible; slice 0 is the bottom one

    // The visible slices, each its band of the bound picture, in a width x
    // height box whose lower-left corner is the origin.
    void drawSlices() const;
    // Up to 30 picks from demoRand(); the first pick of a hidden slice shows it.
    void revealSlice();
};

// A credit picture that jumps by up to 0.02 in x and y, built afresh on every frame.
struct ShakyLayer {
    Layer layer;
    float offsetX;
    float offsetY;

    void setup(int slot);  // the picture in slot, its mask in the next one
    // Takes two numbers from demoRand(): x first, then y.
    void shake();
    // At depth -1, moved by the offsets; leaves the modelview matrix moved.
    void draw() const;
};

constexpr int TUBE_CAPACITY = 50;

struct TubePoint {
    float x, y, z;
};

// Rings of points along z that wave in and out, drawn as a mesh of lines.
struct WireTube {
    int pointCount = 30;  // per ring
    int ringCount = 30;
    TubePoint grid[TUBE_CAPACITY][TUBE_CAPACITY];  // [point][ring]

    // Spreads the rings over z from 0 to 1; once, before the first wave.
    void initDepths();
    void wave(float phase);
    void drawLines() const;
};

// Scene D: the credits in three sections, each with its title strip and its
// credited people. The timeline writes the cue: 2, 3 or 4 for the section,
// 1 during a beat.
struct SceneD {
    float time = 0;
    int cue = 0;

    void init();
    void draw();
};

// What scene D keeps from frame to frame; never reset, so each strip keeps
// its slices for the rest of the run.
struct SceneDPersistent {
    float beatFlash = 0.0f;          // alpha of the beat-lit backdrop
    SliceStrip titleStrips[3] = {};  // of sections 2, 3 and 4
    WireTube tube = {};
    int tubeReady = 0;  // 1 once the tube's depths are set
};

extern SceneD sceneD;
extern SceneDPersistent sceneDPersistent;
