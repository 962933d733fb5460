// The module song: rendered by libopenmpt from the caller's memory block.
#include "platform/sound.h"
#include "platform/sound_parts.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

// Renders directly into scratch at the mixer's rate; scratch already holds frames stereo samples
// from mixLocked.
void mixSong(SoundSong* song, int frames)
{
    if (!song->playing) return;
    // The count returned is in frames and can be fewer than asked (zero once the song ends); only
    // those frames are added, so the rest of the mix stays as it was.
    size_t done =
        openmpt_module_read_interleaved_stereo(song->module, mixer.rate, size_t(frames), mixer.scratch.data());
    addScaled(mixer.scratch.data(), done * CHANNELS, song->volume);
}

void releaseSongs()
{
    for (SoundSong* song : mixer.songs) {
        openmpt_module_destroy(song->module);
        delete song;
    }
    mixer.songs.clear();
}

SoundSong* soundSongLoad(const void* data, uint32_t size)
{
    // Rejected before libopenmpt is called, matching the header's null for an empty block.
    if (!data || size == 0) return nullptr;
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (!module) return nullptr;
    auto* song = new SoundSong;
    song->module = module;
    // The lock covers only the list change, because every device callback walks mixer.songs.
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixer.songs.push_back(song);
    return song;
}

void soundSongPlay(SoundSong* song)
{
    if (!song) return;
    std::lock_guard<std::mutex> guard(mixer.lock);
    song->playing = true;
}

void soundSongSetVolume(SoundSong* song, int volume)
{
    // Out-of-range volumes are clamped: 300 becomes 255, -5 becomes 0.
    if (song) song->volume = std::clamp(volume, 0, 255);
}
