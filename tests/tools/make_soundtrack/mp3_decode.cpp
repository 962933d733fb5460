/*
 * Decodes an MP3 held in memory with mpg123 by handing it read and seek callbacks over a Source
 * cursor. The output is forced to 44.1 kHz signed 16-bit stereo with gapless trimming, and every
 * decoded chunk is appended to one vector. A read result other than OK, NEW_FORMAT or DONE throws
 * away everything decoded so far and returns an empty vector.
 */
#include "mp3_decode.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Source {
    // Not owned: the bytes must outlive the decoder that reads through this cursor.
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

mpg123_ssize_t readSource(void* handle, void* buffer, size_t count)
{
    auto* source = static_cast<Source*>(handle);
    // Clamps to what is left; at the end this copies nothing and returns 0, which mpg123 takes as
    // end of file.
    count = std::min(count, source->bytes->size() - source->position);
    std::memcpy(buffer, source->bytes->data() + source->position, count);
    source->position += count;
    return mpg123_ssize_t(count);
}

off_t seekSource(void* handle, off_t offset, int whence)
{
    auto* source = static_cast<Source*>(handle);
    // Example: with 1000 bytes, SEEK_END with offset −10 moves to 990, while a target below 0 or
    // past 1000 returns −1 and leaves the position as it was.
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(source->position) : off_t(source->bytes->size());
    off_t target = base + offset;
    if (target < 0 || target > off_t(source->bytes->size())) return -1;
    source->position = size_t(target);
    return target;
}

}  // namespace

std::vector<int16_t> decodeMp3Gapless(const std::vector<uint8_t>& mp3)
{
    mpg123_init();
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (!decoder) return {};
    Source source{&mp3};
    std::vector<int16_t> pcm;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clearing every format first, then allowing one, leaves exactly one output format mpg123 may
    // pick.
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(decoder, readSource, seekSource, nullptr) == MPG123_OK &&
        mpg123_open_handle(decoder, &source) == MPG123_OK) {
        std::vector<int16_t> chunk(16384);
        for (;;) {
            size_t done = 0;
            int result = mpg123_read(decoder, chunk.data(), chunk.size() * sizeof(int16_t), &done);
            // done counts bytes, so it is halved into samples; samples arrive even with the DONE
            // result, so they are appended before the break.
            pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(done / sizeof(int16_t)));
            if (result == MPG123_DONE) break;
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                pcm.clear();
                break;
            }
        }
        mpg123_close(decoder);
    }
    // The handle is deleted on every path, including a failed open.
    mpg123_delete(decoder);
    return pcm;
}
