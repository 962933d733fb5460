#pragma once
#include "shell/settings.h"

#include <cstdint>

struct SoundStream;
struct SoundSong;

// The music: extracted from its archive at start-up, started after loading.
struct Music {
    unsigned char* buffer = nullptr;  // never freed: the sound layer plays out of it
    uint32_t size = 0;
    SoundSong* song = nullptr;
    SoundStream* stream = nullptr;

    void prepare(MusicKind kind);
    void start(MusicKind kind, int volume);
    int positionMs() const;
};

extern Music music;
