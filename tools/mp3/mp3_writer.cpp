/*
 * Encodes interleaved 16-bit PCM to MP3 with LAME under fixed settings. It reserves a first frame
 * for the info tag and feeds 8192 frames per call into one preallocated buffer. After flushing, it
 * trims the buffer to the bytes written and overwrites that first frame with the finished tag.
 * Every LAME failure becomes a std::runtime_error.
 */
#include "mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <stdexcept>

std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& interleaved, const Mp3Settings& settings)
{
    lame_global_flags* lame = lame_init();
    if (!lame) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(lame, settings.sampleRate);
    lame_set_out_samplerate(lame, settings.sampleRate);
    lame_set_num_channels(lame, settings.channels);
    lame_set_mode(lame, settings.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, settings.bitrateKbps);
    lame_set_quality(lame, settings.quality);
    // Makes LAME leave room at the start for the info tag frame, which is filled in after the
    // flush.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("lame_init_params failed");
    }

    const int frames = int(interleaved.size() / size_t(settings.channels));
    // One buffer holds the whole stream and is never regrown, since each call is told only the
    // room left; for 44100 frames that is 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<uint8_t> out(size_t(1.25 * frames + 7200) + 16384);
    int used = 0;
    constexpr int CHUNK = 8192;
    for (int start = 0; start < frames; start += CHUNK) {
        int count = std::min(CHUNK, frames - start);
        const short* pcm = interleaved.data() + size_t(start) * settings.channels;
        // Mono passes the one channel as both the left and the right buffer.
        int written = settings.channels == 1
                          ? lame_encode_buffer(lame, pcm, pcm, count, out.data() + used, int(out.size()) - used)
                          : lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm), count, out.data() + used,
                                                           int(out.size()) - used);
        if (written < 0) throw std::runtime_error("lame_encode_buffer failed");
        used += written;
    }
    int written = lame_encode_flush(lame, out.data() + used, int(out.size()) - used);
    if (written < 0) throw std::runtime_error("lame_encode_flush failed");
    used += written;
    out.resize(size_t(used));

    // The info tag (encoder delay and padding) is known only now; it replaces
    // the placeholder frame at the start.
    unsigned char tag[2880];
    size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    lame_close(lame);
    return out;
}
