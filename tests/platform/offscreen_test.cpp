/*
 * Checks that the test context is a compatibility profile that still draws in immediate mode and
 * has at least 16 depth bits.
 */
#include "gl_test.h"

#include <GL/gl.h>

#include <cstring>

using OffscreenTest = GlTest;

TEST_F(OffscreenTest, GivesACompatibilityContextThatDrawsImmediateMode)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::strstr(version, "Compatibility"), nullptr) << version;

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    // With identity matrices the quad covers clip x from -1 to 0, the left half, so pixel x 100
    // should read red and x 700 the blue clear colour.
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    EXPECT_TRUE(near(readPixel(100, 300), {255, 0, 0, 255}));
    EXPECT_TRUE(near(readPixel(700, 300), {0, 0, 255, 255}));
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
}
