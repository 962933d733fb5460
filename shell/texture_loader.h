#pragma once
#include "kit/texture_slots.h"

#include <cstdint>

constexpr int LOADING_STEP_COUNT = 100;  // two steps per picture, then the bar fills up

// An extracted member: null and 0 when extraction failed.
struct PictureBuffer {
    unsigned char* data;
    uint32_t size;
};

// Same contract as extractMember; tests put their own archive in its place.
using ExtractFunction = int (*)(unsigned char** outBuffer, uint32_t* outSize, const char* memberName,
                                const char* archiveName, const char* password);

// Loads the pictures behind the loading screen, one step per frame: each step
// extracts one picture or decodes the one extracted on the step before, so the
// screen moves on between the slow steps.
struct TextureLoader {
    PictureBuffer pictures[TEXTURE_SLOT_COUNT];  // kept for the whole run
    int stepCount;
    int done;
    ExtractFunction extract;

    void start();
    void step();
    // One loading-screen frame for the current stepCount; the caller swaps.
    void drawLoadingScreen();
};

extern TextureLoader textureLoader;

// Decodes one JPEG held in memory into a new texture in textureSlots[slot].
// A picture that does not decode leaves the slot as it was.
void loadTextureFromMemory(const unsigned char* data, uint32_t size, int slot);
