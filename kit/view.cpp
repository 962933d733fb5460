/*
 * Clears the view and draws one-colour quads, plain or as a blended black veil.
 */
#include "kit/view.h"

#include <GL/gl.h>

void clearScreen(float red, float green, float blue)
{
    glClearColor(red, green, blue, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void drawFlatQuad(float halfWidth, float halfHeight, float z)
{
    glBegin(GL_QUADS);
    // Corners run counter-clockwise seen from positive z, so the quad faces the viewer.
    glVertex3f(-halfWidth, -halfHeight, z);
    glVertex3f(halfWidth, -halfHeight, z);
    glVertex3f(halfWidth, halfHeight, z);
    glVertex3f(-halfWidth, halfHeight, z);
    glEnd();
}

void drawBlackVeil(float halfWidth, float alpha)
{
    // Leaves blending on and the colour black.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(0, 0, -1);
    glColor4f(0, 0, 0, alpha);
    drawFlatQuad(halfWidth, 1, 0);
    glPopMatrix();
}
