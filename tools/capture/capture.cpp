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
#include <csignal>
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

constexpr int STEPPING_WIDTH = 8;  // 4:3, as every size capture takes
constexpr int STEPPING_HEIGHT = 6;

// What one capture run holds between its set-up, its loop and its report.
struct CaptureRun {
    CaptureOptions options;
    FrameSink sink;
    std::string music;   // the soundtrack's temporary file, for a video
    int firstFrame = 0;  // the first frame written
    int written = 0;
    std::string error;
};

// Options, data folder, sink and GL context, then the demo's data loaded.
// Returns -1 when ready to render, otherwise the exit status.
int setUp(int argc, char** argv, CaptureRun& run)
{
    CaptureOptions& options = run.options;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(CAPTURE_USAGE, stdout);
        return 0;
    }
    if (!parseCaptureOptions(argc, argv, options, run.error)) {
        std::fprintf(stderr, "capture: %s\n%s", run.error.c_str(), CAPTURE_USAGE);
        return 2;
    }
    options.framesDir = absolute(options.framesDir);
    options.videoFile = absolute(options.videoFile);
    if (chdir(options.dataDir.c_str()) != 0 || !fileExists(DATA_ARCHIVE))
        return fail("no demo data in " + options.dataDir +
                    " (data.dat is missing): run in the run folder, or name it with --data");

    run.firstFrame = int((int64_t(options.fromMs) * options.fps + 999) / 1000);
    if (!options.videoFile.empty()) {
        // An encoder that gives up closes its end of the pipe: that must be
        // a failed write reported as such, not a signal that ends capture.
        signal(SIGPIPE, SIG_IGN);
        run.music = extractMusic();
        if (run.music.empty()) std::fprintf(stderr, "capture: no music in data.dat, the video will be silent\n");
        if (!run.sink.openVideo(options.videoFile, options.width, options.height, options.fps, run.music,
                                int(int64_t(run.firstFrame) * 1000 / options.fps), run.error))
            return fail(run.error);
    } else if (!run.sink.openFrames(options.framesDir, options.width, options.height, run.error)) {
        return fail(run.error);
    }

    if (!offscreenOpen(options.width, options.height)) return fail("no offscreen OpenGL context");
    screenWidth = options.width;
    screenHeight = options.height;
    loadEverything();
    return -1;
}

void reportProgress(const CaptureRun& run, int frame, int ms, std::chrono::steady_clock::time_point started)
{
    const bool tty = isatty(STDERR_FILENO);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "%scapture: %6.1f s of %.1f s, %d frames written, %.1f frames/s%s", tty ? "\r" : "",
                 ms / 1000.0, timeline::END_MARK / 1000.0, run.written, seconds > 0 ? (frame + 1) / seconds : 0.0,
                 tty ? "" : "\n");
}

// Every frame from the demo's first on, so that the frames written are the
// ones a full run shows; those before the range are stepped, not written.
void renderFrames(CaptureRun& run)
{
    const CaptureOptions& options = run.options;
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; !sceneSet.finished; ++frame) {
        const int ms = int(int64_t(frame) * 1000 / options.fps);
        if (options.toMs >= 0 && ms > options.toMs) break;
        elapsedMs = float(ms);
        // Frames before the range are stepped at a tiny size of the same
        // shape: every scene clears and draws the whole picture anew, so no
        // written frame depends on their pixels. Only the frame just before
        // the range is drawn in full, for a frame at the seam of two scenes
        // draws nothing and still shows it.
        const bool full = frame >= run.firstFrame - 1;
        screenWidth = full ? options.width : STEPPING_WIDTH;
        screenHeight = full ? options.height : STEPPING_HEIGHT;
        renderFrame(ms);
        if (frame >= run.firstFrame) {
            if (!run.sink.write(frame, topDown(offscreenReadPixels(), options.width, options.height), run.error)) break;
            ++run.written;
        }
        if (frame % 60 == 0 || sceneSet.finished) reportProgress(run, frame, ms, started);
    }
    if (isatty(STDERR_FILENO)) std::fputc('\n', stderr);
}

// Closes the sink; the encoder's own verdict comes first, since a write
// fails when the encoder has already given up.
int finish(CaptureRun& run)
{
    std::string closeError;
    const bool closed = run.sink.close(closeError);
    if (!run.music.empty()) unlink(run.music.c_str());
    // The GL context goes with the process, as the demo's textures do.
    if (!closed) return fail(closeError);
    if (!run.error.empty()) return fail(run.error);
    std::fprintf(stderr, "capture: wrote %d frames to %s\n", run.written,
                 run.options.videoFile.empty() ? run.options.framesDir.c_str() : run.options.videoFile.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CaptureRun run;
    const int status = setUp(argc, argv, run);
    if (status >= 0) return status;
    renderFrames(run);
    return finish(run);
}
