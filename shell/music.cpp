#include "shell/music.h"

#include "extractor/extractor.h"
#include "kit/data_files.h"
#include "platform/sound.h"
#include "shell/settings.h"

#include <cstdlib>

Music music;

void Music::prepare(MusicKind kind)
{
    // Always first: this is the call that opens the extractor's log.
    extractMember(&buffer, &size, MUSIC_MODULE_MEMBER, MODULE_ARCHIVE, DATA_PASSWORD);
    if (!soundInit(44100)) return;
    if (kind == MUSIC_MODULE) {
        song = soundSongLoad(buffer, size);
    } else if (kind == MUSIC_STREAM) {
        // The stream replaces the module song, which nothing plays: let its buffer go.
        std::free(buffer);
        extractMember(&buffer, &size, MUSIC_STREAM_MEMBER, DATA_ARCHIVE, DATA_PASSWORD);
        stream = soundStreamOpen(buffer, size);
    }
}

void Music::start(MusicKind kind, int volume)
{
    if (kind == MUSIC_MODULE) {
        soundSongPlay(song);
        soundSongSetVolume(song, volume);
    } else if (kind == MUSIC_STREAM) {
        soundStreamPlay(stream);
        soundStreamSetVolume(stream, volume);
    }
}

int Music::positionMs() const { return soundStreamGetTime(stream); }
