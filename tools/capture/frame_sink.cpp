/*
 * Sends rendered frames either to numbered PNG files or down a pipe into an ffmpeg process that
 * encodes them, optionally with music, into a video. A FrameSink is opened with openFrames or
 * openVideo, and both record the frame size. write then goes to the pipe when encoder is set and
 * to a PNG file otherwise. close waits for ffmpeg and reports its exit status.
 */
#include "frame_sink.h"

#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

namespace {

// Asks the shell whether the program is on the PATH. Its output is discarded and only the exit
// status counts.
bool haveProgram(const char* name)
{
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Wraps text in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& topDownRgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    // libpng reports errors by a longjmp back to this setjmp, which then returns non-zero and
    // lands in the else branch, so ok ends false.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 3);  // frames are many: favour speed
        png_write_info(png, info);
        png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows carry an alpha byte that the file does not
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(&topDownRgba[size_t(y) * size_t(width) * 4]));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    // Runs on the success path, the error path and after a longjmp alike, so the libpng structures
    // are released before the file is closed.
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

bool FrameSink::openFrames(const std::string& dir, int frameWidth, int frameHeight, std::string& error)
{
    width = frameWidth;
    height = frameHeight;
    framesDir = dir;
    // Only the last path component is created, and a directory that already exists is accepted.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FrameSink::openVideo(const std::string& file, int frameWidth, int frameHeight, int fps,
                          const std::string& musicFile, int audioOffsetMs, std::string& error)
{
    width = frameWidth;
    height = frameHeight;
    if (!haveProgram("ffmpeg")) {
        error = "ffmpeg is not installed (apt-get install ffmpeg), or write PNG frames with --frames";
        return false;
    }
    std::string command = "ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt rgba -s " + std::to_string(width) +
                          "x" + std::to_string(height) + " -framerate " + std::to_string(fps) + " -i -";
    // Placing -ss before the music's -i skips audioOffsetMs of that input, written in seconds
    // (1500 becomes 1.500000). -shortest ends the file with the shorter stream.
    if (!musicFile.empty())
        command += " -ss " + std::to_string(audioOffsetMs / 1000.0) + " -i " + quoted(musicFile) +
                   " -c:a aac -b:a 192k -shortest";
    command += " -c:v libx264 -preset medium -crf 18 -pix_fmt yuv420p -r " + std::to_string(fps) +
               " -fps_mode cfr -movflags +faststart " + quoted(file);
    // The pipe is opened for writing, so everything written to encoder becomes ffmpeg's standard
    // input.
    encoder = popen(command.c_str(), "w");
    if (!encoder) {
        error = "cannot start ffmpeg";
        return false;
    }
    return true;
}

bool FrameSink::write(int frameNumber, const std::vector<uint8_t>& topDownRgba, std::string& error)
{
    if (encoder) {
        // The pipe carries raw RGBA with no header, and ffmpeg splits it into frames by the -s
        // size. Each buffer must therefore be exactly width*height*4 bytes. frameNumber plays no
        // part in this branch.
        if (std::fwrite(topDownRgba.data(), 1, topDownRgba.size(), encoder) != topDownRgba.size()) {
            error = "ffmpeg stopped taking frames";
            return false;
        }
        return true;
    }
    char name[32];
    // Frame 42 becomes framesDir + "/frame-000042.png".
    std::snprintf(name, sizeof name, "/frame-%06d.png", frameNumber);
    if (!writePng(framesDir + name, width, height, topDownRgba)) {
        error = "cannot write " + framesDir + name;
        return false;
    }
    return true;
}

bool FrameSink::close(std::string& error)
{
    if (!encoder) return true;
    // pclose ends ffmpeg's input and waits for the process. It returns a wait status, from which
    // WEXITSTATUS takes the exit code. Clearing encoder makes a second close return true.
    const int status = pclose(encoder);
    encoder = nullptr;
    if (status != 0) {
        error = "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        return false;
    }
    return true;
}
