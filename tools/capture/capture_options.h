#pragma once
#include <string>

// What to render and where to put it.
struct CaptureOptions {
    int fps = 60;
    int width = 800;
    int height = 600;
    int fromMs = 0;
    int toMs = -1;  // -1: to the end of the demo
    std::string dataDir = ".";
    std::string framesDir;  // PNG frames go here, or
    std::string videoFile;  // an MP4 with the music
};

// Parses the command line; on a mistake returns false with the reason in error.
bool parseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);

extern const char CAPTURE_USAGE[];
