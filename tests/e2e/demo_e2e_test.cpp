// The real demo binary in a real (virtual) X display, with the silent sound device.
#include "process.h"
#include "window_manager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

const std::string RUN_DIR = DEMO_RUN_DIR;
const std::string DEMO = RUN_DIR + "/demo";

// The trace lines of an orderly exit, in the order they must follow the "demo: running" line.
const char* const TEARDOWN[] = {"teardown: context released", "teardown: scenes freed",
                                "teardown: display mode restored", "teardown: sound closed"};

// Polls the whole stderr text every 50 ms, so text written before the call also counts, and gives
// up once the deadline passes.
bool waitForText(const Process& process, const std::string& text, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (process.stderrText().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Each step is searched from where the one before it was found, so a step that appears only
// earlier in the trace fails as out of order. An ASSERT here returns only from this helper.
void expectTeardownInOrder(const std::string& trace)
{
    size_t last = trace.find("demo: running");
    ASSERT_NE(last, std::string::npos) << trace;
    for (const char* step : TEARDOWN) {
        const size_t at = trace.find(step, last);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << step << "\n" << trace;
        last = at;
    }
}

// The full play-through needs both the data archive and a scene file in the run directory; only
// their existence is checked.
bool haveData()
{
    struct stat info;
    return stat((RUN_DIR + "/data.dat").c_str(), &info) == 0 && stat((RUN_DIR + "/data/mond.3ds").c_str(), &info) == 0;
}

class DemoE2E : public ::testing::Test {
protected:
    VirtualDisplay display;
    Process demo;

    // Every test gets its own virtual display, and a failed start ends the test in SetUp.
    void SetUp() override { ASSERT_TRUE(display.start()) << "Xvfb did not start"; }

    void startDemo()
    {
        // The dummy SDL audio driver keeps the run free of a real sound device, and DEMO_TRACE=1
        // is set in every run whose trace lines are checked.
        ASSERT_TRUE(demo.start({DEMO}, {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy", "DEMO_TRACE=1"}, RUN_DIR));
        // The 120 s wait leaves room for loading before the demo reports that it is running.
        ASSERT_TRUE(waitForText(demo, "demo: running", 120)) << demo.stderrText();
    }
};

}  // namespace

// A tap as short as it gets: the press and the release reach the demo together.
TEST_F(DemoE2E, AQuickTapOfEscapeEndsTheDemoThroughTheTeardown)
{
    startDemo();
    // A second of running lets the tap land in the main loop rather than during startup.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // One xdotool call sends both the keydown and the keyup, so they reach the demo together;
    // xdotool must exit with 0.
    ASSERT_EQ(runWithDisplay(display.name, {"/usr/bin/xdotool", "keydown", "Escape", "keyup", "Escape"}), 0);
    EXPECT_EQ(demo.wait(60), 0);
    expectTeardownInOrder(demo.stderrText());
}

// Loading takes no events; a tap made then is taken once loading is over, with
// the key long released.
TEST_F(DemoE2E, EscapeTappedWhileLoadingEndsTheDemoOnceLoaded)
{
    ASSERT_TRUE(demo.start({DEMO}, {"DISPLAY=" + display.name, "SDL_AUDIODRIVER=dummy", "DEMO_TRACE=1"}, RUN_DIR));
    // Waits only for "demo: started" and not for "demo: running", so the tap is made while the
    // demo is still loading.
    ASSERT_TRUE(waitForText(demo, "demo: started", 60)) << demo.stderrText();
    ASSERT_EQ(runWithDisplay(display.name, {"/usr/bin/xdotool", "keydown", "Escape", "keyup", "Escape"}), 0);
    EXPECT_EQ(demo.wait(60), 0);
    expectTeardownInOrder(demo.stderrText());
}

TEST_F(DemoE2E, TheWindowManagersCloseRequestEndsTheDemoThroughTheTeardown)
{
    startDemo();
    // Sends WM_DELETE_WINDOW to the window whose title contains "Sidewinds", as a close button
    // would.
    ASSERT_TRUE(askWindowToClose(display.name, "Sidewinds")) << "no demo window on " << display.name;
    EXPECT_EQ(demo.wait(60), 0);
    expectTeardownInOrder(demo.stderrText());
}

TEST_F(DemoE2E, AQuitSignalEndsTheLoopWithoutTheTeardown)
{
    startDemo();
    // Even for SIGTERM the exit status must be 0, but no "teardown:" line may appear; the trace
    // must say the quit skipped it.
    demo.signal(SIGTERM);
    EXPECT_EQ(demo.wait(60), 0);
    const std::string trace = demo.stderrText();
    EXPECT_NE(trace.find("quit without teardown"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("teardown:"), std::string::npos) << trace;
}

TEST_F(DemoE2E, PlaysToItsEndMarkAndExitsByItself)
{
    // Skipped rather than failed when the generated data is absent.
    if (!haveData()) GTEST_SKIP() << "no generated data in " << RUN_DIR;
    const auto start = std::chrono::steady_clock::now();
    startDemo();
    EXPECT_EQ(demo.wait(180), 0) << demo.stderrText();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Timed from before the start, the run must last more than 105.5 s, so an early exit fails
    // even with status 0.
    EXPECT_GT(seconds, 105.5);
    expectTeardownInOrder(demo.stderrText());
}

TEST(DemoWithoutDisplay, RefusesWithOneLineAndPointsAtCapture)
{
    Process demo;
    // With DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER all empty, the demo has no display to
    // open, and it must still exit with 0.
    ASSERT_TRUE(demo.start({DEMO}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, RUN_DIR));
    EXPECT_EQ(demo.wait(60), 0);
    const std::string text = demo.stderrText();
    EXPECT_NE(text.find("no display"), std::string::npos) << text;
    EXPECT_NE(text.find("capture"), std::string::npos) << text;
    // Exactly one newline in stderr means the refusal is a single line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}
