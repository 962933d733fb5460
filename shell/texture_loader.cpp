#include "shell/texture_loader.h"

unsigned int textureSlots[TEXTURE_SLOT_COUNT];
TextureLoader textureLoader;

// Placeholder until the picture loader lands: nothing to load.
void TextureLoader::start()
{
    stepCount = 0;
    done = 1;
}

void TextureLoader::step() {}
void TextureLoader::drawLoadingScreen() {}
