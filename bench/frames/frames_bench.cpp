// Times the demo's own frames on an offscreen GL context: the loading screen,
// then every frame of the timeline at a fixed step, each from the start of its
// drawing to glFinish, and prints one table per stretch of the timeline; then
// the demo binary's start to first frame under Xvfb, and its CPU use through
// scene E's window (the first still stretch of the timeline).
//   frames_bench [--size WxH] [--fps N] [--to MS] [--starts N] [--data DIR] [--no-cpu]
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
#include <ctime>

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
    int toMs = -1;   // the last frame's music time; -1: to the end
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
        if (flag == "--to" && (options.toMs = std::atoi(value)) > 0) continue;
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

// The process's CPU time in all its threads (llvmpipe draws on its own):
// unlike the wall clock, it hardly moves when other programs load the machine.
double cpuMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct FrameTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
};

void printRow(const std::string& name, FrameTimes times)
{
    if (times.wall.empty()) {
        std::printf("| %-22s | %6s | %9s | %9s | %9s | %9s |\n", name.c_str(), "0", "-", "-", "-", "-");
        return;
    }
    std::sort(times.wall.begin(), times.wall.end());
    std::sort(times.cpu.begin(), times.cpu.end());
    char cpu[16] = "-";
    if (!times.cpu.empty()) std::snprintf(cpu, sizeof cpu, "%.1f", rank(times.cpu, 0.5));
    std::printf("| %-22s | %6zu | %6.1f ms | %6.1f ms | %6.1f ms | %6s ms |\n", name.c_str(), times.wall.size(),
                rank(times.wall, 0.5), rank(times.wall, 0.99), times.wall.back(), cpu);
}

// The loader's own steps, with only the drawing of each loading frame timed.
FrameTimes timeLoadingScreen()
{
    FrameTimes times;
    textureLoader.start();
    while (textureLoader.done != 1) {
        textureLoader.step();
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        textureLoader.drawLoadingScreen();
        windowSwapBuffers();
        glFinish();
        times.wall.push_back(millisecondsSince(start));
        times.cpu.push_back(cpuMilliseconds() - cpuStart);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    BenchOptions options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: frames_bench [--size WxH] [--fps N] [--to MS] [--starts N] [--data DIR] [--no-cpu]\n");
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
    const FrameTimes loading = timeLoadingScreen();
    sceneSet.initScenes();

    const std::vector<FrameWindow> windows = frameWindows();
    std::vector<FrameTimes> times(windows.size());
    for (int frame = 0; !sceneSet.finished; ++frame) {
        const int ms = int(int64_t(frame) * 1000 / options.fps);
        if (options.toMs >= 0 && ms > options.toMs) break;
        elapsedMs = float(ms);
        const auto start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        renderFrame(ms);
        glFinish();
        const int row = windowAt(windows, float(ms));
        if (row < 0) continue;
        times[size_t(row)].wall.push_back(millisecondsSince(start));
        times[size_t(row)].cpu.push_back(cpuMilliseconds() - cpuStart);
    }

    const DemoRuns demo = {options.dataDir + "/demo", options.dataDir};
    FrameTimes starts;
    for (double seconds : demo.startToFirstFrame(options.starts)) starts.wall.push_back(seconds * 1000);
    // Half a second in from each end, away from the neighbours' last and first frames.
    const timeline::Window still = timeline::SCENE_WINDOWS[SCENE_E];
    const double cpu = options.cpu ? demo.cpuUse(still.from + 500, still.to - 500) : -1;

    std::printf("frames at %dx%d, one every %.2f ms of music, drawing to glFinish; cpu: all threads' time\n\n",
                options.width, options.height, 1000.0 / options.fps);
    std::printf("| %-22s | %6s | %9s | %9s | %9s | %9s |\n", "window", "frames", "median", "p99", "worst", "cpu med.");
    const std::string cell(11, '-');
    std::printf("|%s|--------|%s|%s|%s|%s|\n", std::string(24, '-').c_str(), cell.c_str(), cell.c_str(), cell.c_str(),
                cell.c_str());
    printRow("loading screen", loading);
    for (size_t k = 0; k < windows.size(); ++k) printRow(windows[k].name, times[k]);
    printRow("start to first frame", starts);
    if (cpu >= 0)
        std::printf("\ndemo's CPU use in scene E's window (%.1f-%.1f s): %.0f %% of one core\n",
                    (still.from + 500) / 1000, (still.to - 500) / 1000, cpu);
    return 0;
}
