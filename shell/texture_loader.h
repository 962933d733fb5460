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

// Bounds on what a picture may declare before it is handed to the decoder.
// The demo's own pictures are at most a million pixels and a few scans; these
// keep a decoded picture under 64 MB and its decoding short whatever a file
// claims. A side must also fit the GL's largest texture.
constexpr int64_t MAX_PICTURE_PIXELS = 4096 * 4096;
constexpr int MAX_PICTURE_SCANS = 64;

// True when the bytes are a JPEG that declares a size and a number of scans
// within those bounds. Needs the GL context.
bool pictureWithinBounds(const unsigned char* data, uint32_t size);

// Decodes one JPEG held in memory into a new texture in textureSlots[slot].
// A picture that is missing, out of bounds or does not decode leaves the slot as it was.
void loadTextureFromMemory(const unsigned char* data, uint32_t size, int slot);
