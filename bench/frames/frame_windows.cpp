/*
 * Builds the frame table's rows from the timeline: scene A split at its phase marks, then one row
 * per scene from B to H. windowAt maps a music time to its row.
 */
#include "frame_windows.h"

#include "shell/scene_set.h"
#include "shell/timeline.h"

#include <cstdio>

namespace {

std::string seconds(float ms)
{
    char text[16];
    // Milliseconds printed as seconds to two places: 1250 gives "1.25".
    std::snprintf(text, sizeof text, "%.2f", ms / 1000.0f);
    return text;
}

}  // namespace

std::vector<FrameWindow> frameWindows()
{
    using namespace timeline;
    std::vector<FrameWindow> windows;
    const Window opening = SCENE_WINDOWS[SCENE_A];
    float from = opening.from;
    for (float mark : SCENE_A_PHASE_MARKS) {
        windows.push_back({"A " + seconds(from) + "-" + seconds(mark) + " s", from, mark});
        from = mark;
    }
    // The last A row runs from the final phase mark to the end of scene A.
    windows.push_back({"A " + seconds(from) + "-" + seconds(opening.to) + " s", from, opening.to});
    for (int scene = SCENE_B; scene <= SCENE_H; ++scene)
        windows.push_back({std::string(1, char('A' + scene)), SCENE_WINDOWS[scene].from, SCENE_WINDOWS[scene].to});
    return windows;
}

int windowAt(const std::vector<FrameWindow>& windows, float t)
{
    for (size_t k = 0; k < windows.size(); ++k)
        if (timeline::inside({windows[k].from, windows[k].to}, t)) return int(k);
    return -1;
}
