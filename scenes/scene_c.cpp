/*
 * Draws the lattice scene in three passes that switch projection between them: an orthographic
 * background drifting on a small circle, a perspective block of translucent cubes, and an
 * orthographic banner drawn last so it lies over the cubes. Every value comes from the scene
 * clock, rebuilt from elapsedMs on each draw, so nothing is carried between frames.
 */
#include "scenes/scene_c.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/texture_slots.h"
#include "kit/view.h"

#include <GL/gl.h>
#include <cmath>

SceneC sceneC;

namespace {

constexpr double TIME_RATE = 0.05;  // elapsedMs / 20

// Larger than the view by more than the drift, so its edges never show.
constexpr float BACKGROUND_HALF_WIDTH = 1.5333333f;
constexpr float BACKGROUND_HALF_HEIGHT = 1.2f;
constexpr float BACKGROUND_DRIFT = 0.1f;

constexpr int LATTICE_REACH = 4;  // cubes from -4 to 4 along each axis
constexpr float LATTICE_SPACING = 0.1f;
constexpr float CUBE_SCALE = 0.03f;
constexpr float LATTICE_DEPTH = -5.0f;

constexpr float BANNER_HALF_HEIGHT = 0.18779343f;
constexpr float BANNER_HEIGHT = -0.7f;

void drawBackground(float time)
{
    const Layer background = sizedLayer(SLOT_SILK_BACKGROUND, BACKGROUND_HALF_WIDTH, BACKGROUND_HALF_HEIGHT);
    // With time = ms / 20, the angle is ms / 400 radians, so the background circles 0.1 from the
    // centre about once every 2.5 seconds.
    const float angle = 0.05f * time;
    drawLayerAt(background, BACKGROUND_DRIFT * std::sin(angle), BACKGROUND_DRIFT * std::cos(angle), -1);
}

// Each face keeps 90 % of what lies behind it and adds 0.007: nothing tests
// depth or culls, so every face of every cube darkens the same way.
void setUpTranslucentCubes()
{
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.07f, 0.07f, 0.07f, 0.1f);
}

void drawCube()
{
    static const float CORNERS[24][3] = {{-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},    // z = +1
                                         {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},   // z = -1
                                         {1, 1, -1},  {1, 1, 1},  {-1, 1, 1},  {-1, 1, -1},    // y = +1
                                         {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1},   // y = -1
                                         {1, -1, 1},  {1, 1, 1},  {1, 1, -1},  {1, -1, -1},    // x = +1
                                         {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}};  // x = -1
    glPolygonMode(GL_FRONT, GL_FILL);
    glBegin(GL_QUADS);
    // Each row of the 24 x 3 table decays to a pointer to its three floats: six faces of four
    // corners each, all in one GL_QUADS batch.
    for (const float* corner : CORNERS) glVertex3fv(corner);
    glEnd();
}

void drawLattice(float time)
{
    glPushMatrix();
    glTranslatef(0, 0, LATTICE_DEPTH);
    // 4 * time degrees is 200 degrees a second. The axis's x part swings between -1 and 1, so the
    // turning axis itself wobbles.
    glRotatef(4 * time, std::sin(0.1f * time), 1, -1);
    // Breath runs between 5 and 7 over about 6.3 seconds, since 0.02 * time is ms / 1000 radians.
    const float breath = 6 + std::sin(0.02f * time);
    glScalef(breath, breath, breath);
    for (int i = -LATTICE_REACH; i <= LATTICE_REACH; ++i)
        for (int j = -LATTICE_REACH; j <= LATTICE_REACH; ++j)
            for (int k = -LATTICE_REACH; k <= LATTICE_REACH; ++k) {
                glPushMatrix();
                glTranslatef(LATTICE_SPACING * float(k), LATTICE_SPACING * float(j), LATTICE_SPACING * float(i));
                // Cubes have half-size 0.03 on a 0.1 grid, leaving gaps of 0.04 between them; 729
                // cubes of 24 vertices are sent each frame.
                glScalef(CUBE_SCALE, CUBE_SCALE, CUBE_SCALE);
                drawCube();
                glPopMatrix();
            }
    glPopMatrix();
}

void drawBanner()
{
    drawLayerAt(maskedLayer(SLOT_SILK_BANNER, VIEW_HALF_WIDTH, BANNER_HALF_HEIGHT), 0, BANNER_HEIGHT, -1);
}

}  // namespace

void SceneC::draw()
{
    time = float(elapsedMs * TIME_RATE);
    clearScreen(0.051f, 0, 0.178f);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    drawBackground(time);
    setProjection(PROJECTION_PERSPECTIVE, screenWidth, screenHeight);
    setUpTranslucentCubes();
    drawLattice(time);
    setProjection(PROJECTION_ORTHO, screenWidth, screenHeight);
    drawBanner();
}
