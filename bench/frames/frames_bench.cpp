// Times the demo's own frames on an offscreen GL context: the loading screen,
// then every frame of the timeline at a fixed step, each from the start of its
// drawing to glFinish, and prints one table per stretch of the timeline; then
// the demo binary's start to first frame under Xvfb, and its CPU use through
// scene E's window (the first still stretch of the timeline).
//   frames_bench [--size WxH] [--fps N] [--starts N] [--data DIR] [--no-cpu]
#include "demo_runs.h"
#include "frame_windows.h"

#include "kit/globals.h"
#include "platform/offscreen.h"
#include "platform/window.h"
#include "shell/main_loop.h"
#include "shell/scene_set.h"
#include "shell/texture_loader.h"
#include "shell/timeline.h"

#include <GL/gl.h>
#include <unistd.h>
#include <climits>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct BenchOptions {
    int width = 800;
    int height = 600;
    int fps = 60;
    int starts = 5;  // runs of the demo binary for start to first frame
    std::string dataDir = DEMO_RUN_DIR;
    bool cpu = true;  // the CPU figure takes a run of the demo up to scene E, 74 s
};

bool parse(int argc, char** argv, BenchOptions& options)
{
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--no-cpu") {
            options.cpu = false;
            --i;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[i + 1];
        if (flag == "--size" && std::sscanf(value, "%dx%d", &options.width, &options.height) == 2) continue;
        if (flag == "--fps" && (options.fps = std::atoi(value)) > 0) continue;
        if (flag == "--starts" && (options.starts = std::atoi(value)) >= 0) continue;
        if (flag == "--data") {
            options.dataDir = value;
            continue;
        }
        return false;
    }
    return options.width > 0 && options.height > 0;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double rank(const std::vector<double>& sorted, double p) { return sorted[size_t(p * double(sorted.size() - 1) + 0.5)]; }

void printRow(const std::string& name, std::vector<double> values, const char* unit = "ms")
{
    if (values.empty()) {
        std::printf("| %-22s | %6s | %8s | %8s | %8s |\n", name.c_str(), "0", "-", "-", "-");
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("| %-22s | %6zu | %6.1f %s | %6.1f %s | %6.1f %s |\n", name.c_str(), values.size(), rank(values, 0.5),
                unit, rank(values, 0.99), unit, values.back(), unit);
}

// The loader's own steps, with only the drawing of each loading frame timed.
std::vector<double> timeLoadingScreen()
{
    std::vector<double> times;
    textureLoader.start();
    while (textureLoader.done != 1) {
        textureLoader.step();
        const auto start = Clock::now();
        textureLoader.drawLoadingScreen();
        windowSwapBuffers();
        glFinish();
        times.push_back(millisecondsSince(start));
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: frames_bench [--size WxH] [--fps N] [--starts N] [--data DIR] [--no-cpu]\n");
        return 2;
    }
    char* runDir = realpath(options.dataDir.c_str(), nullptr);
    if (!runDir || chdir(runDir) != 0) {
        std::fprintf(stderr, "frames_bench: no run folder %s\n", options.dataDir.c_str());
        return 1;
    }
    options.dataDir = runDir;
    std::free(runDir);

    if (!offscreenOpen(options.width, options.height)) return 1;
    screenWidth = options.width;
    screenHeight = options.height;
    const std::vector<double> loading = timeLoadingScreen();
    sceneSet.initScenes();

    const std::vector<FrameWindow> windows = frameWindows();
    std::vector<std::vector<double>> times(windows.size());
    for (int frame = 0; !sceneSet.finished; ++frame) {
        const int ms = int(int64_t(frame) * 1000 / options.fps);
        elapsedMs = float(ms);
        const auto start = Clock::now();
        renderFrame(ms);
        glFinish();
        const int row = windowAt(windows, float(ms));
        if (row >= 0) times[size_t(row)].push_back(millisecondsSince(start));
    }

    const DemoRuns demo = {options.dataDir + "/demo", options.dataDir};
    std::vector<double> startsMs;
    for (double seconds : demo.startToFirstFrame(options.starts)) startsMs.push_back(seconds * 1000);
    // Half a second in from each end, away from the neighbours' last and first frames.
    const timeline::Window still = timeline::SCENE_WINDOWS[SCENE_E];
    const double cpu = options.cpu ? demo.cpuUse(still.from + 500, still.to - 500) : -1;

    std::printf("frames at %dx%d, one every %.2f ms of music, drawing to glFinish\n\n", options.width, options.height,
                1000.0 / options.fps);
    std::printf("| %-22s | %6s | %9s | %9s | %9s |\n", "window", "frames", "median", "p99", "worst");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), std::string(8, '-').c_str(),
                std::string(11, '-').c_str(), std::string(11, '-').c_str(), std::string(11, '-').c_str());
    printRow("loading screen", loading);
    for (size_t k = 0; k < windows.size(); ++k) printRow(windows[k].name, times[k]);
    printRow("start to first frame", startsMs);
    if (cpu >= 0)
        std::printf("\ndemo's CPU use in scene E's window (%.1f-%.1f s): %.0f %% of one core\n",
                    (still.from + 500) / 1000, (still.to - 500) / 1000, cpu);
    return 0;
}
