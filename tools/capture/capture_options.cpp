/*
 * Turns the capture tool's command line into a CaptureOptions, checking each value and how the
 * flags combine, and leaves a one-line reason in error when it refuses. Arguments are read
 * strictly as flag-value pairs, and the defaults come from the struct's initialisers.
 */
#include "capture_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char CAPTURE_USAGE[] =
    "usage: capture [--fps N] [--size WxH] [--from MS] [--to MS] [--data DIR] (--frames DIR | --video FILE)\n"
    "Renders the demo offline, frame by frame, without a display or a sound device.\n"
    "  --fps N       frames per second (default 60); frame k shows the demo at k*1000/N ms\n"
    "  --size WxH    picture size, 4:3 (default 800x600), e.g. 1600x1200\n"
    "  --from MS     first time to write (default 0); earlier frames are still stepped through\n"
    "  --to MS       last time to write (default: the end of the demo)\n"
    "  --data DIR    the run folder with data.dat, data.rar and data/ (default: the current folder)\n"
    "  --frames DIR  write DIR/frame-000000.png, ... (k counted from the demo's first frame)\n"
    "  --video FILE  write an MP4 (H.264 + AAC) with the music, through ffmpeg\n";

namespace {

// Accepts only a whole decimal string. Empty text, trailing characters such as "12a", negatives
// and anything above 100000000 all fail, so the conversion to int cannot overflow.
bool parseInt(const char* text, int& value)
{
    char* end = nullptr;
    long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < 0 || parsed > 100000000) return false;
    value = int(parsed);
    return true;
}

}  // namespace

bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error)
{
    // Every flag takes a value, so i moves on by two per option.
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            // A flag with nothing after it fails. For --help the error stays empty, and for any
            // other flag it holds a message.
            error = flag == "--help" ? "" : "missing value after " + flag;
            return false;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (flag == "--fps") {
            ok = parseInt(value, options.fps) && options.fps >= 1 && options.fps <= 1000;
        } else if (flag == "--size") {
            ok = std::sscanf(value, "%dx%d", &options.width, &options.height) == 2 && options.width > 0 &&
                 options.height > 0 && options.width <= 8192 && options.height <= 8192;
            // The ratio is tested by integer cross-multiplication. 800x600 gives 2400 == 2400 and
            // passes; 800x500 gives 2400 != 2000 and fails.
            if (ok && options.width * 3 != options.height * 4) {
                error = std::string("the size must be 4:3 (the picture's projection is fixed), not ") + value;
                return false;
            }
        } else if (flag == "--from") {
            ok = parseInt(value, options.fromMs);
        } else if (flag == "--to") {
            ok = parseInt(value, options.toMs);
        } else if (flag == "--data") {
            options.dataDir = value;
        } else if (flag == "--frames") {
            options.framesDir = value;
        } else if (flag == "--video") {
            options.videoFile = value;
        } else {
            error = "unknown option " + flag;
            return false;
        }
        if (!ok) {
            error = "bad value for " + flag + ": " + value;
            return false;
        }
    }
    // Exactly one destination is required, so having both empty or both set fails.
    if (options.framesDir.empty() == options.videoFile.empty()) {
        error = "say where the frames go: either --frames DIR or --video FILE";
        return false;
    }
    // A toMs of -1 means no end, so the order check only runs when --to was given.
    if (options.toMs >= 0 && options.toMs < options.fromMs) {
        error = "--to is before --from";
        return false;
    }
    return true;
}
