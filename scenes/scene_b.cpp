/*
 * Draws the tunnel scene. Each draw rebuilds the scene clock from elapsedMs and fills the forty
 * ring depths on the first draw only. It draws the lit rings in perspective, then switches to
 * orthographic for the masked overlay and the white flash. Ring depths and flash alpha live in
 * sceneBPersistent, so they carry across frames.
 */
#include "scenes/scene_b.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>
#include <cmath>

SceneB sceneB;
SceneBPersistent sceneBPersistent;

namespace {

constexpr double TIME_RATE = 0.0006788866259334691;  // elapsedMs / 1473
// A ring moves 0.12 towards the viewer on each started frame. With rings one unit apart and a
// 40-unit wrap, a ring takes about 334 started frames (40 / 0.12) to cross the tunnel.
constexpr float RING_ADVANCE = 0.12f;
constexpr float RING_WRAP_DEPTH = -40.0f;
constexpr float FLASH_START = 0.9f;
constexpr float FLASH_FADE = 0.08f;

// The light sits on the tunnel's axis and swings through the viewer.
void setUpLighting(float time)
{
    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[] = {0, 0, -10 * std::cos(0.1f * time), 2.0f};
    const GLfloat materialSpecular[] = {1, 1, 1, 1};
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMateriali(GL_FRONT, GL_SHININESS, 128);
}

// The wrap comes before the advance, so a ring that reached depth 0 is drawn
// once behind the near plane and wraps on the next draw.
void drawRings(float time, int frameStarted, float* ringDepth)
{
    for (int j = 0; j < RING_COUNT; ++j) {
        float& z = ringDepth[j];
        glPushMatrix();
        if (z >= 0) z = RING_WRAP_DEPTH;
        if (frameStarted == 1) z += RING_ADVANCE;
        glScalef(2, 2, 2);
        // The sway phase depends on depth as well as time. Each ring sits on a circle of radius
        // 0.8 (1.6 after the scale), and rings 16 units apart differ by one radian, so the tunnel
        // bends instead of moving as one piece.
        const float sway = 12.5f * time + 0.0625f * z;
        glTranslatef(0.8f * std::cos(sway), -0.8f * std::sin(sway), z);
        glRotatef(90 * std::sin(5 * time + z * 0.06666666666666667f), 0, 0, 1);
        drawPentagonRing();
        glPopMatrix();
    }
}

void drawOverlay() { drawLayerAt(maskedLayer(SLOT_TUNNEL_OVERLAY, VIEW_HALF_WIDTH, 1), 0, 0, -1); }

void drawFlash(float alpha)
{
    glColor4f(1, 1, 1, alpha);
    drawFlatQuad(VIEW_HALF_WIDTH, 1, -1);
}

}  // namespace

void drawPentagonRing()
{
    // Angles in half-degrees: 144 steps are 72 degrees.
    const auto corner = [](float radius, int i) {
        const float theta = float(i) * PI_APPROX / 360.0f;
        glVertex3f(radius * std::sin(theta), radius * std::cos(theta), 0);
    };
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Five quads start at i = 0, 144, 288, 432 and 576; the last ends at 720, which is 360
    // degrees, so the frame closes on its first corner.
    for (int i = 0; i < 720; i += 144) {
        glBegin(GL_POLYGON);
        corner(2.3f, i);
        corner(2.3f, i + 144);
        corner(2.0f, i + 144);
        corner(2.0f, i);
        glEnd();
    }
}

void SceneB::init() { time = 0; }

void SceneB::draw()
{
    SceneBPersistent& keep = sceneBPersistent;
    time = float(elapsedMs * TIME_RATE);
    if (keep.ringsReady == 0) {
        // The depths are 0, -1, ..., -39. Ring 0 wraps to -40 on the first drawRings, which keeps
        // the spacing even.
        for (int j = 0; j < RING_COUNT; ++j) keep.ringDepth[j] = -float(j);
        keep.ringsReady = 1;
    }
    clearScreen(0.553f, 0.776f, 0.247f);
    setProjection(PROJECTION_PERSPECTIVE, screenWidth, screenHeight);
    setUpLighting(time);

    // Untextured and without depth test (as scene A and the overlay leave
    // them), blended in table order.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0, 0.368f, 0.125f, 0.4f);
    drawRings(time, frameStarted, keep.ringDepth);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);

    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    drawOverlay();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // While flash stays 1, the alpha is reset every frame, so the flash is drawn at 0.82. Once
    // flash drops, the alpha falls 0.08 per frame and the flash fades in about a dozen frames.
    if (flash == 1) keep.flashAlpha = FLASH_START;
    if (keep.flashAlpha > 0) {
        keep.flashAlpha -= FLASH_FADE;
        drawFlash(keep.flashAlpha);
    }
    glDisable(GL_LIGHTING);
}
