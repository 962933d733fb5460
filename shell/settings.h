#pragma once

enum MusicKind {
    MUSIC_MODULE = 0,  // a MOD song
    MUSIC_STREAM = 1,  // an MP3 stream
};

// Every setting of the demo, compiled in.
struct DemoSettings {
    int width;
    int height;
    int bitsPerPixel;
    const char* windowTitle;  // Windows-1252: the separators are middle dots (0xB7)
    int fullScreen;
    MusicKind musicKind;
    int volume;

    void setDefaults();
};

extern DemoSettings demoSettings;
