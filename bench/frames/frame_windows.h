#pragma once
#include <string>
#include <vector>

// The stretches of the demo that the frame table has one row for: scene A's
// phases, then scenes B to H, all taken from the timeline, so that a scene's
// row is there as soon as the timeline has its window.
struct FrameWindow {
    std::string name;
    float from;  // music time, open at both ends as the timeline's windows are
    float to;
};

std::vector<FrameWindow> frameWindows();

// The row a frame at music time t belongs to, or -1 (a window's very edge).
int windowAt(const std::vector<FrameWindow>& windows, float t);
