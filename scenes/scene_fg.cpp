#include "scenes/scene_fg.h"

#include "kit/data_files.h"
#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>

SceneF sceneF;
SceneFPersistent sceneFPersistent;
SceneG sceneG;

namespace {

constexpr float FLAKE_TOP = 0.8f;  // a flake rising past it starts again at -FLAKE_TOP
constexpr float FLAKE_RISE = 0.005f;
constexpr float FLAKE_HALF_SIZE = 0.15f;

constexpr float SHAKE_STEP = 0.01f;
constexpr float SHAKE_LIMIT = 0.1f;

constexpr float GREETINGS_Y = -0.865f;  // the scrolling list and the band that tints it
constexpr double GREETINGS_START_MS = 73929;
constexpr double GREETINGS_START_X = 6.7;
constexpr double GREETINGS_SPEED = 0.0008333333333333334;  // view units per ms, 1/1200

// The 2D layers of both scenes: what the last model render left on goes off.
void startLayers(float red, float green, float blue)
{
    clearScreen(red, green, blue);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
}

void drawFlakes(const SceneF& scene)
{
    const Layer flake = maskedLayer(SLOT_FLAKE, FLAKE_HALF_SIZE, FLAKE_HALF_SIZE);
    glPushMatrix();
    glTranslatef(0, 0, -1);
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        glPushMatrix();
        glTranslatef(*scene.flakeX[i], *scene.flakeY[i], 0);
        flake.draw();
        glPopMatrix();
    }
    glPopMatrix();
}

// Drawn at the offset before the step; the float sum makes the cycle 11 frames long.
void drawShakingPicture(float& shakeOffset)
{
    glPushMatrix();
    glTranslatef(shakeOffset, 0, -1);
    shakeOffset += SHAKE_STEP;
    if (shakeOffset >= SHAKE_LIMIT) shakeOffset = 0;
    maskedLayer(SLOT_SHAKING, 1.4333333f, 1).draw();
    glPopMatrix();
}

void drawTitle() { drawLayerAt(sizedLayer(SLOT_GREETINGS_TITLE, 0.4f, 0.05f), -0.9f, 0.85f, -1); }

void drawGreetings()
{
    const float x = float(GREETINGS_START_X - (double(elapsedMs) - GREETINGS_START_MS) * GREETINGS_SPEED);
    drawLayerAt(sizedLayer(SLOT_GREETINGS_LIST, 6.72f, 0.1f), x, GREETINGS_Y, -1);
}

// Multiplies what lies under the list by a green running light at the right
// to dark at the left.
void drawTintBand()
{
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glPushMatrix();
    glTranslatef(0, GREETINGS_Y, -1);
    glScalef(20, 1, 1);
    glBegin(GL_QUADS);
    glColor3f(0.553f, 0.776f, 0.247f);
    glVertex3f(0.1f, 0.1f, 0);
    glVertex3f(0.1f, -0.1f, 0);
    glColor3f(0, 0.268f, 0.025f);
    glVertex3f(-0.1f, -0.1f, 0);
    glVertex3f(-0.1f, 0.1f, 0);
    glEnd();
    glPopMatrix();
}

}  // namespace

void SceneF::init()
{
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        flakeX[i] = new float(2.0f - float(demoRand() % 6000) * 0.0005f);
        flakeY[i] = new float(FLAKE_TOP - float(demoRand() % 1600) * 0.00125f);
    }
    model.load(GREETINGS_MODEL_FILE);
}

void SceneF::update()
{
    for (float* y : flakeY) {
        *y += FLAKE_RISE;
        if (*y > FLAKE_TOP) *y = -FLAKE_TOP;
    }
    model.advance();
}

void SceneF::draw()
{
    startLayers(0.698f, 0.851f, 0.851f);
    drawFlakes(*this);
    drawShakingPicture(sceneFPersistent.shakeOffset);
    drawTitle();
    drawGreetings();
    drawTintBand();
    glPushMatrix();
    glColor3f(1, 1, 1);
    model.render();
    glPopMatrix();
}

void SceneF::release()
{
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        delete flakeX[i];
        delete flakeY[i];
        flakeX[i] = nullptr;
        flakeY[i] = nullptr;
    }
}

void SceneG::init() { model.load(MOON_MODEL_FILE); }

void SceneG::update() { model.advance(); }

void SceneG::draw()
{
    startLayers(0.603f, 0.792f, 0.482f);
    drawLayerAt(fullViewLayer(SLOT_MOON_BACKGROUND), 0, 0, -1);
    drawLayerAt(maskedLayer(SLOT_MOON_PICTURE, VIEW_HALF_WIDTH, 1), 0, 0, -1);
    glColor3f(1, 1, 1);
    model.render();
}

void SceneG::release() {}
