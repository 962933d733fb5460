// The MP3 stream: decoded by mpg123 straight from the caller's memory block.
#include "platform/sound.h"
#include "platform/sound_parts.h"

#include <algorithm>
#include <cstring>

namespace {

// mpg123 pulls its input through this reader. It copies at most the bytes left in the caller's
// block and returns 0 once readPos reaches size.
mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count)
{
    auto* stream = static_cast<SoundStream*>(handle);
    size_t left = stream->size - stream->readPos;
    count = std::min(count, left);
    std::memcpy(buffer, stream->data + stream->readPos, count);
    stream->readPos += count;
    return mpg123_ssize_t(count);
}

off_t seekMemory(void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<SoundStream*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(stream->readPos) : off_t(stream->size);
    off_t target = base + offset;
    if (target < 0 || target > off_t(stream->size)) return -1;
    stream->readPos = size_t(target);
    return target;
}

}  // namespace

void mixStream(SoundStream* stream, int frames)
{
    // Once ended, a stream adds nothing more and its decodedFrames stops growing.
    if (!stream->playing || stream->ended) return;
    size_t bytesWanted = size_t(frames) * CHANNELS * sizeof(int16_t);
    size_t bytesDone = 0;
    unsigned char* out = reinterpret_cast<unsigned char*>(mixer.scratch.data());
    // mpg123_read can deliver fewer bytes than asked, so it is called until the buffer is full. A
    // format change just retries. Any other non-OK result, or OK with zero bytes, ends the stream.
    while (bytesDone < bytesWanted) {
        size_t got = 0;
        int result = mpg123_read(stream->decoder, out + bytesDone, bytesWanted - bytesDone, &got);
        bytesDone += got;
        if (result == MPG123_NEW_FORMAT) continue;
        if (result != MPG123_OK || got == 0) {
            stream->ended = true;
            stream->clock.ended = true;
            break;
        }
    }
    // Trailing bytes of an incomplete frame are dropped. Example: 4095 bytes give 1023 frames.
    size_t framesDone = bytesDone / (CHANNELS * sizeof(int16_t));
    addScaled(mixer.scratch.data(), framesDone * CHANNELS, stream->volume);
    // The clock never lets its anchor run past the frames counted here.
    stream->clock.decodedFrames += framesDone;
}

void releaseStreams()
{
    for (SoundStream* stream : mixer.streams) {
        mpg123_delete(stream->decoder);
        delete stream;
    }
    mixer.streams.clear();
}

SoundStream* soundStreamOpen(const void* data, uint32_t size)
{
    if (!data || size == 0) return nullptr;
    mpg123_init();
    auto* stream = new SoundStream;
    stream->data = static_cast<const unsigned char*>(data);
    stream->size = size;
    stream->decoder = mpg123_new(nullptr, nullptr);
    bool ok = stream->decoder != nullptr;
    if (ok) {
        // Output is limited to the mixer's rate, stereo, signed 16-bit, so decoded bytes add
        // straight into the mix. The format must be set before the handle is opened.
        mpg123_param(stream->decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
        mpg123_format_none(stream->decoder);
        mpg123_format(stream->decoder, mixer.rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        ok = mpg123_replace_reader_handle(stream->decoder, readMemory, seekMemory, nullptr) == MPG123_OK &&
             mpg123_open_handle(stream->decoder, stream) == MPG123_OK;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Getting the format reads the first frames, so bytes that do not decode fail here. The &&
    // keeps a null decoder from being passed.
    ok = ok && mpg123_getformat(stream->decoder, &rate, &channels, &encoding) == MPG123_OK;
    if (!ok) {
        if (stream->decoder) mpg123_delete(stream->decoder);
        delete stream;
        return nullptr;
    }
    // The rate and latency are taken from the mixer as it stands, so soundInit must come before
    // soundStreamOpen.
    stream->clock.rate = mixer.rate;
    stream->clock.latencyFrames = mixer.bufferFrames;
    // The silent device never stalls the sound, only its own thread, and catches up
    // after: the position follows the wall clock from the stream's start.
    if (mixer.device == 0) {
        stream->clock.steadyDevice = true;
        // Ten seconds of frames, against the default 2048, lets the position run on through the
        // silent thread's catch-up gaps.
        stream->clock.maxAheadFrames = int64_t(mixer.rate) * 10;
    }
    // Only the list change is locked; the stream is not yet in mixer.streams, so the callback
    // could not have seen it before.
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixer.streams.push_back(stream);
    return stream;
}

void soundStreamPlay(SoundStream* stream)
{
    if (!stream) return;
    std::lock_guard<std::mutex> guard(mixer.lock);
    stream->playing = true;
}

void soundStreamSetVolume(SoundStream* stream, int volume)
{
    if (stream) stream->volume = std::clamp(volume, 0, 255);
}

int soundStreamGetTime(SoundStream* stream)
{
    if (!stream) return 0;
    std::lock_guard<std::mutex> guard(mixer.lock);
    // Locked because each device callback updates the same clock.
    return stream->clock.positionMs(nowMicroseconds());
}
