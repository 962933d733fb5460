#include "scenes/scene_a.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>
#include <cmath>

SceneA sceneA;
SceneAPersistent sceneAPersistent;

namespace {

constexpr double TIME_RATE = 0.0947867298578199;  // elapsedMs / 10.55

constexpr float BOX_HALF_WIDTH = 1.15f;
constexpr float BOX_HALF_HEIGHT = 0.9f;
constexpr float WOBBLE_RADIUS = 0.002f;
constexpr float PARTICLE_SIZE = 0.05f;

constexpr int BAND_QUADS = 20;
constexpr float BAND_HALF_HEIGHT = 0.25f;  // before the wave, which stops in phase 4
constexpr float VEIL_STEP = 0.07f;

// The field, the veils and the inversion all cover the view (and a little
// more) with this quad.
constexpr float COVER_HALF_WIDTH = 1.5f;
void drawCoverQuad() { drawFlatQuad(COVER_HALF_WIDTH, 1, 0); }

void drawSpinningCopies(float time, float ringScale, float alpha)
{
    constexpr float AXIS_Z[3] = {-0.3f, 0.4f, -0.5f};
    Layer copy;
    copy.setDefaults();
    copy.alpha = alpha;
    copy.imageSlot = SLOT_SPINNING;
    const float c = std::cos(0.1f * time);
    const float s = std::sin(0.1f * time);
    for (int k = 0; k < 3; ++k) {
        glPushMatrix();
        glTranslatef(0, 0, -2);
        glRotatef(time * 1.2f, 0, 0, AXIS_Z[k]);
        if (k == 0)
            glScalef(1 + 0.1f * s, 1 + 0.1f * c, 0);
        else
            glScalef(1 + 0.1f * c, 1 + 0.1f * s, 0);
        glScalef(ringScale, ringScale, 0);
        copy.draw();
        glPopMatrix();
    }
}

void drawWhiteField()
{
    glPushMatrix();
    glTranslatef(0, 0, -1);
    glColor4f(1, 1, 1, 1);
    drawCoverQuad();
    glPopMatrix();
}

// Two rows of dots pulsing in opposite sense; only phase 2 shows them.
void drawDotRows(float time, bool visible)
{
    glColor4f(0, 0, 0, 1);
    for (float u = -2.0f; u < 2.0f; u += 0.2f) {
        glPushMatrix();
        glTranslatef(u, -0.5f, 0);
        const float pulse = 0.02f * std::cos(0.2f * time + 3 * u);
        if (visible) drawDisc(0.05f + pulse, 10);
        glTranslatef(0, 1, 0);
        if (visible) drawDisc(0.05f - pulse, 10);
        glPopMatrix();
    }
}

// With GL_SRC_COLOR / GL_ZERO and the white modulating colour, each covered
// pixel becomes its texel colour times itself, whatever was below.
void drawBand(float time, float phase, int waveOn)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureSlots[phase >= 5 ? SLOT_BAND_LATE : SLOT_BAND]);
    glBlendFunc(GL_SRC_COLOR, GL_ZERO);
    glColor4f(1, 1, 1, 0.5f);
    glTranslatef(0, 0, -1);
    const auto columnX = [](int j) { return 0.15f * float(j) - 1.5f; };
    const auto columnS = [](int j) { return 0.05f * float(j); };
    const auto columnH = [&](int j) {
        return BAND_HALF_HEIGHT + 0.1f * float(waveOn) * std::cos(0.5f * (time * 0.2857142857142857f + float(j) - 1));
    };
    for (int k = 0; k < BAND_QUADS; ++k) {
        glBegin(GL_QUADS);
        glTexCoord2f(columnS(k), 1);
        glVertex3f(columnX(k), columnH(k), 0);
        glTexCoord2f(columnS(k + 1), 1);
        glVertex3f(columnX(k + 1), columnH(k + 1), 0);
        glTexCoord2f(columnS(k + 1), 0);
        glVertex3f(columnX(k + 1), -columnH(k + 1), 0);
        glTexCoord2f(columnS(k), 0);
        glVertex3f(columnX(k), -columnH(k), 0);
        glEnd();
    }
    glDisable(GL_TEXTURE_2D);
}

void drawInversion()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    glPushMatrix();
    glTranslatef(0, 0, -1);
    glColor4f(1, 1, 1, 0);
    drawCoverQuad();
    glPopMatrix();
}

void drawParticles(const SceneA& scene)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glPushMatrix();
    glTranslatef(0, 0, -1.1f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureSlots[SLOT_PARTICLE]);
    // One batch: the same quads in the same order as one primitive each, at a
    // fraction of the per-primitive cost.
    glColor4f(1, 1, 1, 0.35f);
    glBegin(GL_QUADS);
    for (const Particle* particle : scene.particles) particle->addCorners();
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

// From phase 4 on the band stands still (y from -0.25 to 0.25) and the
// white field is inverted: every row outside the band ends as the black the
// frame was cleared to. Field, band and inversion are drawn only over the
// band's rows (and a few more, which also end black), a quarter of the view.
void keepToBandRows()
{
    const int margin = 2 + screenHeight / 100;
    const int from = int(float(screenHeight) * (1 - BAND_HALF_HEIGHT) / 2) - margin;
    const int to = int(float(screenHeight) * (1 + BAND_HALF_HEIGHT) / 2) + 1 + margin;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, from, screenWidth, to - from);
}

void drawWhiteVeil(float alpha)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushMatrix();
    glTranslatef(0, 0, -1.5f);
    glColor4f(1, 1, 1, alpha);
    drawCoverQuad();
    glPopMatrix();
}

}  // namespace

void Particle::place()
{
    x = 1.0f - float(demoRand() % 2000) * 0.001f;
    y = 1.0f - float(demoRand() % 2000) * 0.001f;
    dirX = 0.1f - float(demoRand() % 2000) * 0.0001f;
    dirY = 0.1f - float(demoRand() % 2000) * 0.0001f;
    wobbleAngle = float(demoRand() % 1000) * 0.0001f;
    wobbleRate = float(demoRand() % 1000) * 0.0005f;
    accel = -(float(demoRand() % 1000) * 0.000001f + 0.002f);
    speed = float(demoRand() % 1000) * 0.00002f + 0.15f;
    stopped = 0;
}

void Particle::step()
{
    if (x > BOX_HALF_WIDTH || x < -BOX_HALF_WIDTH) stopped = 1;
    if (y > BOX_HALF_HEIGHT || y < -BOX_HALF_HEIGHT) stopped = 1;
    if (stopped == 0) {
        speed += accel;
        x += speed * dirX;
        y += speed * dirY;
    } else {
        wobbleAngle += wobbleRate;
        x += WOBBLE_RADIUS * std::sin(wobbleAngle);
        y += WOBBLE_RADIUS * std::cos(wobbleAngle);
    }
}

void Particle::addCorners() const
{
    glTexCoord2f(0, 1);
    glVertex3f(x, y + PARTICLE_SIZE, 0);
    glTexCoord2f(1, 1);
    glVertex3f(x + PARTICLE_SIZE, y + PARTICLE_SIZE, 0);
    glTexCoord2f(1, 0);
    glVertex3f(x + PARTICLE_SIZE, y, 0);
    glTexCoord2f(0, 0);
    glVertex3f(x, y, 0);
}

void drawDisc(float radius, int segments)
{
    glBegin(GL_POLYGON);
    for (int degrees = 0; degrees < 360; degrees = int(360.0f / float(segments) + float(degrees))) {
        const float theta = float(degrees) * PI_APPROX / 180.0f;
        glVertex3f(radius * std::sin(theta), radius * std::cos(theta), -1);
    }
    glEnd();
}

void SceneA::init()
{
    time = 0;
    phase = 0;
    for (Particle*& particle : particles) {
        particle = new Particle;
        particle->place();
    }
}

void SceneA::update()
{
    if (phase < 4) return;
    for (Particle* particle : particles) particle->step();
}

void SceneA::draw()
{
    SceneAPersistent& keep = sceneAPersistent;
    time = float(elapsedMs * TIME_RATE);
    clearScreen(0, 0, 0);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    // Painter's order for the whole scene.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);

    // In phase 0 the opaque opening picture covers the whole view: the
    // spinning copies under it would cost three passes and show nothing.
    if (phase == 0) drawLayerAt(fullViewLayer(SLOT_OPENING), 0, 0, -1);
    if (phase == 1) {
        ++keep.zoomFrames;
        keep.ringScale = float(keep.zoomFrames) * 0.05f - 2;
        drawSpinningCopies(time, keep.ringScale, keep.ringScale * 0.1f);
    }

    glEnable(GL_BLEND);
    if (phase >= 4) {
        keep.waveOn = 0;
        keepToBandRows();
    }
    if (phase >= 2) {
        drawWhiteField();
        drawDotRows(time, phase == 2);
        drawBand(time, phase, keep.waveOn);
    }
    if (phase == 3) {
        keep.fadeAlpha += VEIL_STEP;
        drawBlackVeil(COVER_HALF_WIDTH, keep.fadeAlpha);
    }
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    if (phase < 4) return;

    if (keep.veilAlpha > 0) keep.veilAlpha -= VEIL_STEP;
    drawInversion();
    glDisable(GL_SCISSOR_TEST);
    drawParticles(*this);
    // Once faded out (alpha at or below 0 draws as 0) the veil leaves every pixel as it was.
    if (keep.veilAlpha > 0) drawWhiteVeil(keep.veilAlpha);
}

void SceneA::free()
{
    for (Particle*& particle : particles) {
        delete particle;
        particle = nullptr;
    }
}
