#pragma once
// A scene drawn on the offscreen surface: the shell's globals set to the
// surface's size and the clock to 0, the texture table emptied so that each
// test puts its own pictures into the slots it needs.
#include "gl_test.h"
#include "test_pictures.h"

#include "kit/globals.h"

class SceneTest : public GlTest {
protected:
    void SetUp() override
    {
        screenWidth = WIDTH;
        screenHeight = HEIGHT;
        elapsedMs = 0;
        clearTextureSlots();
    }
};
