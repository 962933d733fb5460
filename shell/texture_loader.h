#pragma once
#include <cstdint>

constexpr int TEXTURE_SLOT_COUNT = 50;

// GL texture names of the pictures, by slot; 0 draws untextured.
extern unsigned int textureSlots[TEXTURE_SLOT_COUNT];

// Loads the pictures behind the loading screen, one step per frame.
struct TextureLoader {
    int stepCount = 0;
    int done = 0;

    void start();
    void step();
    void drawLoadingScreen();
};

extern TextureLoader textureLoader;
