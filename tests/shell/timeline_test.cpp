/*
 * Checks the shell's timeline. sceneAt maps a music time in ms to the scene drawn then. writeCues
 * sets each scene's cue field (sceneA.phase, sceneB.flash, sceneD.cue) only while that time is
 * inside the scene's window. sceneSet.drawFrame swaps the window once per call and sets finished
 * past an end mark. Each case first puts a sentinel into the field it checks, so a value left over
 * from the previous case cannot pass.
 */
#include "platform/window.h"
#include "scenes/scene_a.h"
#include "scenes/scene_b.h"
#include "scenes/scene_d.h"
#include "shell/scene_set.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SceneCase {
    float t;
    SceneId scene;
};

// Every boundary is open at both ends: a time on one draws nothing.
const SceneCase SCENE_CASES[] = {
    {-1, SCENE_NONE},    {0, SCENE_NONE},   {0.5f, SCENE_A},     {29534, SCENE_A},     {29535, SCENE_NONE},
    {29536, SCENE_B},    {36917, SCENE_B},  {36918, SCENE_NONE}, {36919, SCENE_C},     {44370, SCENE_C},
    {44371, SCENE_NONE}, {44372, SCENE_D},  {66451, SCENE_D},    {66452, SCENE_NONE},  {66453, SCENE_E},
    {73929, SCENE_NONE}, {73930, SCENE_F},  {88603, SCENE_NONE}, {88604, SCENE_G},     {104293, SCENE_NONE},
    {104294, SCENE_H},   {105499, SCENE_H}, {105999, SCENE_H},   {106000, SCENE_NONE},
};

}  // namespace

TEST(Timeline, PicksTheSceneWhoseOpenWindowHoldsTheTime)
{
    // The time is streamed into the message because a failure inside the loop does not otherwise
    // say which case failed.
    for (const SceneCase& c : SCENE_CASES) EXPECT_EQ(sceneAt(c.t), c.scene) << "t = " << c.t;
}

TEST(Timeline, SceneAPhaseCountsThePassedMarks)
{
    const struct {
        float t;
        float phase;
    } cases[] = {
        {1, 0},     {12956, 0}, {12957, 1}, {14791, 1}, {14792, 2}, {17983, 2},
        {17984, 3}, {18483, 3}, {18484, 4}, {25866, 4}, {25867, 5}, {29534, 5},
    };
    for (const auto& c : cases) {
        // -1 is no valid phase, so the check proves that writeCues wrote the field at this time
        // rather than leaving it alone.
        sceneA.phase = -1;
        writeCues(c.t);
        EXPECT_EQ(sceneA.phase, c.phase) << "t = " << c.t;
    }
    // Outside its window the phase keeps its last value.
    for (float t : {0.0f, 29535.0f, 50000.0f}) {
        // 0 and 29535 are boundaries in SCENE_CASES and 50000 lies in scene D's window, so
        // writeCues leaves the preset 5 untouched.
        sceneA.phase = 5;
        writeCues(t);
        EXPECT_EQ(sceneA.phase, 5) << "t = " << t;
    }
}

TEST(Timeline, SceneBFlashesInsideItsSevenShortWindows)
{
    const struct {
        float t;
        int flash;
    } cases[] = {
        {29536, 0}, {30765, 0}, {30766, 1}, {30814, 1}, {30815, 0}, {31671, 0}, {31672, 1}, {31730, 1},
        {31731, 0}, {32580, 1}, {33530, 1}, {34400, 1}, {35340, 1}, {36300, 1}, {36318, 0}, {36917, 0},
    };
    for (const auto& c : cases) {
        sceneB.flash = -1;
        writeCues(c.t);
        EXPECT_EQ(sceneB.flash, c.flash) << "t = " << c.t;
    }
    // 29535 is the seam between scenes A and B: 29534 is A and 29536 is B, while 29535 itself is
    // SCENE_NONE.
    sceneB.flash = 1;
    writeCues(29535);
    EXPECT_EQ(sceneB.flash, 1) << "on the boundary the cue is not written";
}

TEST(Timeline, SceneDCueIsTheSectionOrABeat)
{
    const struct {
        float t;
        int cue;
    } cases[] = {
        {44372, 2}, {44650, 2}, {44651, 1}, {44679, 1}, {44680, 2}, {47500, 1}, {49380, 1},
        {51708, 2}, {51710, 3}, {52020, 1}, {53880, 1}, {55800, 1}, {57600, 1}, {59091, 3},
        {59093, 4}, {59450, 1}, {61330, 1}, {63170, 1}, {63185, 4}, {66451, 4},
    };
    for (const auto& c : cases) {
        sceneD.cue = -1;
        writeCues(c.t);
        EXPECT_EQ(sceneD.cue, c.cue) << "t = " << c.t;
    }
    // 51709 lies between 51708 (cue 2) and 51710 (cue 3), and 59092 between cue 3 and cue 4. 44371
    // and 66452 are scene D's own boundaries. At all four times nothing is written.
    for (float t : {51709.0f, 59092.0f, 44371.0f, 66452.0f}) {
        sceneD.cue = 7;
        writeCues(t);
        EXPECT_EQ(sceneD.cue, 7) << "t = " << t << " keeps the previous frame's cue";
    }
}

TEST(Timeline, DrawFrameSwapsEveryTimeAndFinishesPastTheEndMark)
{
    const struct {
        float t;
        int finished;
    } cases[] = {{0, 0}, {29535, 0}, {105499, 0}, {105499.5f, 1}, {105500, 1}, {200000, 1}};
    // finished turns on between 105499 and 105499.5, yet sceneAt still gives SCENE_H up to 105999.
    // The last frames of scene H are therefore drawn after finished is set.
    for (const auto& c : cases) {
        sceneSet.finished = 0;
        sceneSet.musicTimeMs = c.t;
        // Preset to 1 so the check below proves drawFrame clears sceneB.frameStarted on every
        // call, including those that finish.
        sceneB.frameStarted = 1;
        const unsigned long swaps = windowSwapCount();
        sceneSet.drawFrame();
        EXPECT_EQ(windowSwapCount(), swaps + 1) << "t = " << c.t;
        EXPECT_EQ(sceneSet.finished, c.finished) << "t = " << c.t;
        EXPECT_EQ(sceneB.frameStarted, 0);
    }
    // Moving the clock back to 0 after a finishing frame does not turn finished off again.
    sceneSet.musicTimeMs = 0;
    sceneSet.drawFrame();
    EXPECT_EQ(sceneSet.finished, 1) << "finished is never cleared";
}
