#include "kit/view.h"

#include <GL/gl.h>

void drawFlatQuad(float halfWidth, float halfHeight, float z)
{
    glBegin(GL_QUADS);
    glVertex3f(-halfWidth, -halfHeight, z);
    glVertex3f(halfWidth, -halfHeight, z);
    glVertex3f(halfWidth, halfHeight, z);
    glVertex3f(-halfWidth, halfHeight, z);
    glEnd();
}
