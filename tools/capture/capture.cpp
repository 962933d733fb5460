// Renders the demo offline: the same loader, scenes and timeline as the demo,
// on an offscreen GL context, with a clock that advances exactly 1000/fps ms
// per frame instead of following the music.
#include "capture_options.h"
#include "frame_sink.h"

#include "extractor/extractor.h"
#include "kit/data_files.h"
#include "kit/globals.h"
#include "platform/offscreen.h"
#include "shell/main_loop.h"
#include "shell/scene_set.h"
#include "shell/timeline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "capture: %s\n", message.c_str());
    return 1;
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// The soundtrack as a file ffmpeg can read; empty when it cannot be had.
std::string extractMusic()
{
    unsigned char* data = nullptr;
    uint32_t size = 0;
    extractMember(&data, &size, MUSIC_STREAM_MEMBER, DATA_ARCHIVE, DATA_PASSWORD);
    if (!data) return "";
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/capture-music-XXXXXX";
    const int fd = mkstemp(path.data());
    const bool ok = fd >= 0 && write(fd, data, size) == ssize_t(size);
    if (fd >= 0) close(fd);
    std::free(data);
    return ok ? path : "";
}

std::vector<uint8_t> topDown(const std::vector<uint8_t>& bottomUp, int width, int height)
{
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[size_t(y) * stride], &bottomUp[size_t(height - 1 - y) * stride], stride);
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    CaptureOptions options;
    std::string error;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(CAPTURE_USAGE, stdout);
        return 0;
    }
    if (!parseCaptureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "capture: %s\n%s", error.c_str(), CAPTURE_USAGE);
        return 2;
    }
    options.framesDir = absolute(options.framesDir);
    options.videoFile = absolute(options.videoFile);
    if (chdir(options.dataDir.c_str()) != 0 || !fileExists(DATA_ARCHIVE))
        return fail("no demo data in " + options.dataDir +
                    " (data.dat is missing): run in the run folder, or name it with --data");

    // The first frame written, and the time of the music under it.
    const int firstFrame = int((int64_t(options.fromMs) * options.fps + 999) / 1000);
    FrameSink sink;
    std::string music;
    if (!options.videoFile.empty()) {
        music = extractMusic();
        if (music.empty()) std::fprintf(stderr, "capture: no music in data.dat, the video will be silent\n");
        if (!sink.openVideo(options.videoFile, options.width, options.height, options.fps, music,
                            int(int64_t(firstFrame) * 1000 / options.fps), error))
            return fail(error);
    } else if (!sink.openFrames(options.framesDir, options.width, options.height, error)) {
        return fail(error);
    }

    if (!offscreenOpen(options.width, options.height)) return fail("no offscreen OpenGL context");
    screenWidth = options.width;
    screenHeight = options.height;
    loadEverything();

    const auto started = std::chrono::steady_clock::now();
    const bool tty = isatty(STDERR_FILENO);
    int written = 0;
    for (int frame = 0; !sceneSet.finished; ++frame) {
        const int ms = int(int64_t(frame) * 1000 / options.fps);
        if (options.toMs >= 0 && ms > options.toMs) break;
        elapsedMs = float(ms);
        renderFrame(ms);
        if (frame >= firstFrame) {
            if (!sink.write(frame, topDown(offscreenReadPixels(), options.width, options.height), error)) break;
            ++written;
        }
        if (frame % 60 == 0 || sceneSet.finished) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::fprintf(stderr, "%scapture: %6.1f s of %.1f s, %d frames written, %.1f frames/s%s", tty ? "\r" : "",
                         ms / 1000.0, timeline::END_MARK / 1000.0, written, seconds > 0 ? (frame + 1) / seconds : 0.0,
                         tty ? "" : "\n");
        }
    }
    if (tty) std::fputc('\n', stderr);
    const bool closed = error.empty() && sink.close(error);
    if (!music.empty()) unlink(music.c_str());
    // The GL context goes with the process, as the demo's textures do.
    if (!closed) return fail(error);
    std::fprintf(stderr, "capture: wrote %d frames to %s\n", written,
                 options.videoFile.empty() ? options.framesDir.c_str() : options.videoFile.c_str());
    return 0;
}
