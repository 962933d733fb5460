#include "kit/layer.h"

#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>

namespace {

// Drawn in a frame turned 180 degrees about y, so that in the caller's frame
// s runs left to right, t bottom to top, and the corners run counter-clockwise.
void drawTurnedQuad(float halfWidth, float halfHeight)
{
    glBegin(GL_QUADS);
    glTexCoord2f(1, 1);
    glVertex3f(-halfWidth, halfHeight, 0);
    glTexCoord2f(0, 1);
    glVertex3f(halfWidth, halfHeight, 0);
    glTexCoord2f(0, 0);
    glVertex3f(halfWidth, -halfHeight, 0);
    glTexCoord2f(1, 0);
    glVertex3f(-halfWidth, -halfHeight, 0);
    glEnd();
}

// The 180-degree turn about y, exact. glRotatef(180, 0, 1, 0) keeps a float
// sine of about 1e-7 that tilts the quad: in the perspective view a quad at
// z = -1 then lies half in front of the near plane and half of it is clipped.
void turnAboutY()
{
    static const GLfloat TURN[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glMultMatrixf(TURN);
}

}  // namespace

void setProjection(int mode, int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (mode == PROJECTION_PERSPECTIVE)
        glFrustum(-VIEW_HALF_WIDTH_EXACT, VIEW_HALF_WIDTH_EXACT, -1, 1, 1, 50);
    else
        glOrtho(-VIEW_HALF_WIDTH_EXACT, VIEW_HALF_WIDTH_EXACT, -1, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Layer::setDefaults()
{
    halfWidth = 1.0f;
    halfHeight = 1.0f;
    alpha = 1.0f;
    imageSlot = 0;
    maskSlot = 1;
    blendMode = LAYER_BLENDED;
    srcFactor = GL_SRC_ALPHA;
    dstFactor = GL_ONE_MINUS_SRC_ALPHA;
    depthTest = 0;
    sphereMap = 0;
}

Layer sizedLayer(int imageSlot, float halfWidth, float halfHeight)
{
    Layer layer;
    layer.setDefaults();
    layer.imageSlot = imageSlot;
    layer.halfWidth = halfWidth;
    layer.halfHeight = halfHeight;
    return layer;
}

Layer maskedLayer(int imageSlot, float halfWidth, float halfHeight)
{
    Layer layer = sizedLayer(imageSlot, halfWidth, halfHeight);
    layer.maskSlot = imageSlot + 1;
    layer.blendMode = LAYER_MASKED;
    return layer;
}

Layer fullViewLayer(int imageSlot) { return sizedLayer(imageSlot, VIEW_HALF_WIDTH, 1.0f); }

void drawLayerAt(const Layer& layer, float x, float y, float z)
{
    glPushMatrix();
    glTranslatef(x, y, z);
    layer.draw();
    glPopMatrix();
}

// Pictures have no alpha of their own, so a blended layer at full alpha
// covers what lies behind it exactly as an unblended one does; on a CPU
// renderer, leaving blending off spares reading back every pixel it covers.
bool Layer::opaque() const
{
    return blendMode == LAYER_BLENDED && alpha >= 1 && srcFactor == GL_SRC_ALPHA && dstFactor == GL_ONE_MINUS_SRC_ALPHA;
}

void Layer::draw() const
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    if (!opaque()) glEnable(GL_BLEND);
    if (sphereMap == 1) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    if (depthTest == 0) glDisable(GL_DEPTH_TEST);
    if (depthTest == 1) glEnable(GL_DEPTH_TEST);

    glPushMatrix();
    glColor4f(1, 1, 1, alpha);
    if (blendMode == LAYER_MASKED) {
        glPushMatrix();
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        glBindTexture(GL_TEXTURE_2D, textureSlots[maskSlot]);
        turnAboutY();
        drawTurnedQuad(halfWidth, halfHeight);
        glPopMatrix();
    }
    glPushMatrix();
    turnAboutY();
    if (blendMode == LAYER_MASKED) glBlendFunc(GL_ONE, GL_ONE);
    if (blendMode == LAYER_BLENDED) glBlendFunc(GLenum(srcFactor), GLenum(dstFactor));
    glBindTexture(GL_TEXTURE_2D, textureSlots[imageSlot]);
    drawTurnedQuad(halfWidth, halfHeight);
    glPopMatrix();
    glPopMatrix();

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (sphereMap == 1) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
}
