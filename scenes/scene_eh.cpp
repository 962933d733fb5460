#include "scenes/scene_eh.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>
#include <cmath>

SceneH sceneH;
SceneHPersistent sceneHPersistent;

namespace {

constexpr double TIME_RATE = 0.1;  // elapsedMs / 10

constexpr float PULSE_RATE = 0.06666667f;
constexpr float LOGO_HALF_SIZE = 0.85f;
constexpr float LOGO_TURN_RATE = 0.125f;  // degrees per unit of time

constexpr float BAND_RATE = 0.04f;
constexpr double BAND_SWING = 0.7;
constexpr float BAND_HALF_WIDTH = 0.1f;  // widened 20-fold: past both edges of the view
constexpr float BAND_HALF_HEIGHT = 0.13f;
constexpr float BAND_WIDENING = 20.0f;

constexpr float URL_HALF_WIDTH = 0.578f;
constexpr float URL_HALF_HEIGHT = 0.1f;

constexpr float FADE_STEP = 0.025f;  // black in 40 frames
constexpr float FADE_HALF_WIDTH = 2.0f;
constexpr int STATE_FADING = 2;

// Both sines are taken on the exact product of the float clock and the
// float rate, as wider intermediates would compute it.
double sineOf(float time, float rate) { return std::sin(double(time) * double(rate)); }

void drawLogo(float time, float pulse)
{
    Layer logo = sizedLayer(SLOT_CLOSING_LOGO, LOGO_HALF_SIZE, LOGO_HALF_SIZE);
    logo.alpha = 0.8f + 0.2f * pulse;
    const float scale = 1 + 0.1f * pulse;
    glPushMatrix();
    glTranslatef(0, 0, -1);
    glRotatef(time * LOGO_TURN_RATE, 0, 0, 1);
    glScalef(scale, scale, 1);
    logo.draw();
    glPopMatrix();
}

// Multiplying by pure red keeps only the red of whatever lies under the band;
// two white lines at 75 % mark its top and bottom edges.
void drawRedBand(float height)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glPushMatrix();
    glTranslatef(0, height, -1);
    glScalef(BAND_WIDENING, 1, 1);
    glColor3f(1, 0, 0);
    drawFlatQuad(BAND_HALF_WIDTH, BAND_HALF_HEIGHT, 0);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1);
    glColor4f(1, 1, 1, 0.75f);
    glBegin(GL_LINES);
    glVertex3f(BAND_HALF_WIDTH, BAND_HALF_HEIGHT, 0);
    glVertex3f(-BAND_HALF_WIDTH, BAND_HALF_HEIGHT, 0);
    glVertex3f(BAND_HALF_WIDTH, -BAND_HALF_HEIGHT, 0);
    glVertex3f(-BAND_HALF_WIDTH, -BAND_HALF_HEIGHT, 0);
    glEnd();
    glPopMatrix();
}

void drawBandPicture(float height)
{
    drawLayerAt(maskedLayer(SLOT_CLOSING_URL, URL_HALF_WIDTH, URL_HALF_HEIGHT), 0, height, -1);
}

}  // namespace

void SceneE::draw(int imageSlot)
{
    clearScreen(0, 0, 0);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    glTranslatef(0, 0, -2);
    fullViewLayer(imageSlot).draw();
}

void SceneH::init()
{
    time = 0;
    state = 0;
}

void SceneH::draw()
{
    time = float(elapsedMs * TIME_RATE);
    clearScreen(0, 0, 0);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    const float pulse = float(sineOf(time, PULSE_RATE));
    drawLogo(time, pulse);
    const float bandHeight = float(BAND_SWING * sineOf(time, BAND_RATE));
    drawRedBand(bandHeight);
    drawBandPicture(bandHeight);
    if (state == STATE_FADING) {
        sceneHPersistent.fadeLevel += FADE_STEP;
        drawBlackVeil(FADE_HALF_WIDTH, sceneHPersistent.fadeLevel);
    }
}
