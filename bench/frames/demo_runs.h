#pragma once
#include <string>
#include <vector>

// The demo binary as a user starts it, on a virtual X display of its own with
// the silent sound device (so that the music follows the wall clock).
struct DemoRuns {
    std::string demoPath;
    std::string runDir;

    // Seconds from starting the demo to its first frame of the timeline
    // (after loading), once per run. Empty when there is no Xvfb or the demo
    // never got there.
    std::vector<double> startToFirstFrame(int runs) const;

    // The demo's CPU use (all its threads, in % of one core) while the music
    // runs from fromMs to toMs; negative when it could not be measured.
    double cpuUse(float fromMs, float toMs) const;
};
