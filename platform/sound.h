#pragma once
#include <cstdint>

// Music from memory on the default audio device (or, when none opens, on a
// silent device that plays at real-time pace). One stream (MP3) and one song
// (MOD) at most; the caller keeps their memory blocks alive while they play.

struct SoundStream;
struct SoundSong;

bool soundInit(int mixRate);
void soundClose();

// Null for a null or empty block or bytes that do not decode.
SoundStream* soundStreamOpen(const void* data, uint32_t size);
SoundSong* soundSongLoad(const void* data, uint32_t size);

void soundStreamPlay(SoundStream* stream);
void soundSongPlay(SoundSong* song);

// 0 = silent, 255 = full scale.
void soundStreamSetVolume(SoundStream* stream, int volume);
void soundSongSetVolume(SoundSong* song, int volume);

// Play position in whole milliseconds from the start of the music, as heard:
// 0 for a null or not yet playing stream, never decreasing.
int soundStreamGetTime(SoundStream* stream);
