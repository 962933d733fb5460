#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Where captured frames go: PNG files, or an ffmpeg process making a video.
// Frames arrive as RGBA rows, top row first.
struct FrameSink {
    int width = 0;
    int height = 0;
    std::string framesDir;
    FILE* encoder = nullptr;  // ffmpeg's standard input

    bool openFrames(const std::string& dir, int frameWidth, int frameHeight, std::string& error);
    // The music (an MP3 file) starts audioOffsetMs into the video's first frame.
    bool openVideo(const std::string& file, int frameWidth, int frameHeight, int fps, const std::string& musicFile,
                   int audioOffsetMs, std::string& error);
    bool write(int frameNumber, const std::vector<uint8_t>& topDownRgba, std::string& error);
    bool close(std::string& error);
};

// Writes RGBA rows (top row first) as an 8-bit RGB PNG.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& topDownRgba);
