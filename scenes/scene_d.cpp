#include "scenes/scene_d.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>
#include <cmath>

SceneD sceneD;
SceneDPersistent sceneDPersistent;

namespace {

constexpr double TIME_RATE = 0.6802721088435374;  // elapsedMs * 100 / 147

constexpr int CUE_BEAT = 1;
constexpr int CUE_FIRST_SECTION = 2;  // sections 2, 3, 4 show strips 0, 1, 2

constexpr float BEAT_FLASH_START = 1.3f;  // above 1, so the backdrop stays fully lit for a few frames
constexpr float BEAT_FLASH_FADE = 0.05f;

constexpr float STRIP_WIDTH = 0.82666665f;
constexpr float STRIP_HEIGHT = 0.2f;
constexpr float SLICE_SHARE = 0.033333335f;  // 1/30 of the strip and of its picture
constexpr int REVEAL_EVERY = 4;              // a slice on frames whose whole scene time is a multiple of this

constexpr float JITTER_STEP = 0.00002f;  // per unit of demoRand() % 1000

constexpr float TUBE_RING_PHASE_STEP = 0.33333334f;
constexpr double TUBE_PHASE_RATE = 0.01;  // of the scene time

// Who is credited in which section, and where.
struct CreditPicture {
    int cue;
    int slot;
    float x, y;
    float scale;  // 1: drawn at its own size
};
constexpr CreditPicture CREDIT_PICTURES[] = {
    // code
    {2, SLOT_CREDIT_HALVO, 0, 0.2f, 1},
    {2, SLOT_CREDIT_TREMAL, -0.3f, -0.4f, 1},
    // graphics
    {3, SLOT_CREDIT_PESSA, -0.3f, 0.2f, 1},
    {3, SLOT_CREDIT_DORLENK, 0, -0.2f, 1},
    // music
    {4, SLOT_CREDIT_MIRT, -0.3f, -0.15f, 0.8f},
};

// A beat sets the flash above 1; it then falls a step per frame until it
// reaches 0 or just below, where it rests until the next beat.
void stepBeatFlash(float& beatFlash, int cue)
{
    if (beatFlash > 0) beatFlash -= BEAT_FLASH_FADE;
    if (cue == CUE_BEAT) beatFlash = BEAT_FLASH_START;
}

// The lit picture is drawn at every flash, 0 included: with GL_ONE_MINUS_SRC_COLOR
// it darkens the clear colour by its own colour even when it adds nothing.
void drawBackdrop(float beatFlash)
{
    Layer lit = fullViewLayer(SLOT_CREDITS_BACKDROP);
    lit.alpha = beatFlash;
    lit.dstFactor = GL_ONE_MINUS_SRC_COLOR;
    const Layer frame = maskedLayer(SLOT_CREDITS_FRAME, VIEW_HALF_WIDTH, 1);

    glPushMatrix();
    glTranslatef(0, 0, -3);
    lit.draw();
    glTranslatef(0, 0, -1);
    frame.draw();
    glPopMatrix();
}

// A dark translucent bar with a white rule, behind the title strips.
void drawTitleBar()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glColor4f(0, 0, 0, 0.4f);
    glBegin(GL_QUADS);
    glVertex3f(-0.9f, 0.87f, -1);
    glVertex3f(-0.9f, 0.57f, -1);
    glVertex3f(1.4f, 0.57f, -1);
    glVertex3f(1.4f, 0.87f, -1);
    glEnd();
    glColor4f(1, 1, 1, 0.6f);
    glLineWidth(4);
    glBegin(GL_LINES);
    glVertex3f(-0.9f, 0.62f, -1);
    glVertex3f(1.4f, 0.62f, -1);
    glEnd();
    glPopMatrix();
}

// Only the current section's strip is drawn and grows; a beat frame shows
// none. Slices once shown stay for the rest of the run.
void drawTitleStrips(SliceStrip (&strips)[3], int cue, float time)
{
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const bool revealFrame = int(time) % REVEAL_EVERY == 0;
    for (int k = 0; k < 3; ++k) {
        glBindTexture(GL_TEXTURE_2D, textureSlots[SLOT_TITLE_CODE + k]);
        glPushMatrix();
        glTranslatef(-0.9f, 0.63f, -1);
        glColor4f(1, 1, 1, 1);
        SliceStrip& strip = strips[k];
        strip.width = STRIP_WIDTH;
        strip.height = STRIP_HEIGHT;
        if (cue == CUE_FIRST_SECTION + k) {
            strip.drawSlices();
            if (revealFrame) strip.revealSlice();
        }
        glPopMatrix();
    }
}

// Each picture takes its two jitter numbers just before it is drawn, in table order.
void drawCreditPictures(int cue)
{
    for (const CreditPicture& credit : CREDIT_PICTURES) {
        if (credit.cue != cue) continue;
        ShakyLayer picture;
        picture.setup(credit.slot);
        picture.shake();
        glPushMatrix();
        glTranslatef(credit.x, credit.y, 0);
        if (credit.scale != 1) glScalef(credit.scale, credit.scale, 1);
        picture.draw();
        glPopMatrix();
    }
}

// Lies over everything, without depth test, in the right half of the view.
void drawTube(SceneDPersistent& keep, float time)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    setProjection(PROJECTION_PERSPECTIVE, screenWidth, screenHeight);
    glLineWidth(3);
    glColor4f(1, 1, 1, 0.2f);
    if (keep.tubeReady == 0) {
        keep.tube.initDepths();
        keep.tubeReady = 1;
    }
    glPushMatrix();
    glTranslatef(1, -2.2f, -2.7f);
    glRotatef(-75, 1, 0, 0);
    glScalef(2, 2, 5);
    keep.tube.wave(float(time * TUBE_PHASE_RATE));
    keep.tube.drawLines();
    glPopMatrix();
}

}  // namespace

void SliceStrip::drawSlices() const
{
    for (int i = 0; i < STRIP_SLICES; ++i) {
        if (shown[i] != 1) continue;
        const float bottomT = float(i) * SLICE_SHARE;
        const float topT = float(i + 1) * SLICE_SHARE;
        const float bottomY = float(i) * height * SLICE_SHARE;
        const float topY = float(i + 1) * height * SLICE_SHARE;
        glBegin(GL_QUADS);
        glTexCoord2f(0, topT);
        glVertex3f(0, topY, 0);
        glTexCoord2f(1, topT);
        glVertex3f(width, topY, 0);
        glTexCoord2f(1, bottomT);
        glVertex3f(width, bottomY, 0);
        glTexCoord2f(0, bottomT);
        glVertex3f(0, bottomY, 0);
        glEnd();
    }
}

void SliceStrip::revealSlice()
{
    for (int attempt = 0; attempt < STRIP_SLICES; ++attempt) {
        const int k = demoRand() % STRIP_SLICES;
        if (shown[k] == 0) {
            shown[k] = 1;
            return;
        }
    }
}

void ShakyLayer::setup(int slot)
{
    layer = maskedLayer(slot, 0.4f, 0.4f);
    offsetX = 0;
    offsetY = 0;
}

void ShakyLayer::shake()
{
    offsetX = float(demoRand() % 1000) * JITTER_STEP;
    offsetY = float(demoRand() % 1000) * JITTER_STEP;
}

void ShakyLayer::draw() const
{
    glTranslatef(offsetX, offsetY, -1);
    layer.draw();
}

void WireTube::initDepths()
{
    for (int i = 0; i < ringCount; ++i)
        for (int j = 0; j < pointCount; ++j) grid[j][i].z = float(i) / float(ringCount);
}

// The step between a ring's points is 12 radians, not degrees: each ring's
// polyline winds round its centre several times, which gives the tube its
// woven look.
void WireTube::wave(float phase)
{
    const float angleStep = 360.0f / float(pointCount);
    for (int i = 0; i < ringCount; ++i) {
        const float radius = std::sin(float(i) * TUBE_RING_PHASE_STEP + phase) * 0.2f + 0.3f;
        for (int j = 0; j < pointCount; ++j) {
            const float angle = float(j) * angleStep;
            grid[j][i].x = radius * std::sin(angle) + 0.5f;
            grid[j][i].y = radius * std::cos(angle);
        }
    }
}

// The last ring and the last point of every ring start no segment: the mesh
// stays open there.
void WireTube::drawLines() const
{
    const auto vertex = [](const TubePoint& p) { glVertex3f(p.x, p.y, p.z); };
    glBegin(GL_LINES);
    for (int j = 0; j < pointCount - 1; ++j)
        for (int i = 0; i < ringCount - 1; ++i) {
            vertex(grid[j][i]);
            vertex(grid[j + 1][i]);
            vertex(grid[j][i]);
            vertex(grid[j][i + 1]);
        }
    glEnd();
}

void SceneD::init() { time = 0; }

void SceneD::draw()
{
    SceneDPersistent& keep = sceneDPersistent;
    time = float(elapsedMs * TIME_RATE);
    clearScreen(0.619f, 0, 0.223f);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    // Painter's order for the whole scene.
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    stepBeatFlash(keep.beatFlash, cue);
    drawBackdrop(keep.beatFlash);
    drawTitleBar();
    drawTitleStrips(keep.titleStrips, cue, time);
    drawCreditPictures(cue);
    drawTube(keep, time);
}
