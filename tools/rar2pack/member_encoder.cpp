#include "member_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "segment_writer.h"
#include "wav_probe.h"

namespace rar2pack {

namespace {

// Bits a switch between modes costs about: the table-switch symbol and a
// table block.
constexpr uint64_t SWITCH_BITS = 800;

// Members up to this size also try the tables of the member before.
constexpr uint32_t KEEP_TABLES_LIMIT = 1 << 16;

// Order-0 entropy in bits of what the predictor would leave to code with
// this many channels, from the decoder's present state.
double audioEntropyBits(std::span<const uint8_t> bytes, AudioState audio, uint32_t channelCount)
{
    if (audio.currentChannel >= channelCount) audio.currentChannel = 0;
    std::vector<uint32_t> counts(channelCount * 256, 0);
    for (uint8_t b : bytes) {
        uint32_t channel = audio.currentChannel;
        ++counts[channel * 256 + audio.encodeByte(b, channelCount)];
    }
    double bits = 0;
    for (uint32_t c = 0; c < channelCount; ++c) {
        double total = 0;
        for (uint32_t s = 0; s < 256; ++s) total += counts[c * 256 + s];
        for (uint32_t s = 0; s < 256; ++s)
            if (uint32_t n = counts[c * 256 + s]) bits -= n * std::log2(n / total);
    }
    return bits;
}

uint32_t bestChannelCount(std::span<const uint8_t> bytes, const AudioState& audio)
{
    uint32_t best = 1;
    double bestBits = 0;
    for (uint32_t c = 1; c <= MAX_AUDIO_CHANNELS; ++c) {
        double bits = audioEntropyBits(bytes, audio, c);
        if (c == 1 || bits < bestBits) {
            best = c;
            bestBits = bits;
        }
    }
    return best;
}

// The samples of a WAV file through the predictor, header and trailing
// chunks as LZ.
std::optional<Plan> wavPlan(std::span<const uint8_t> history, uint32_t start, uint32_t end)
{
    std::optional<PcmLayout> wav = probeWav(history.subspan(start, end - start));
    if (!wav || wav->dataEnd == wav->dataStart) return std::nullopt;
    Plan plan;
    if (wav->dataStart > 0) plan.push_back({false, 1, start, start + wav->dataStart});
    plan.push_back({true, wav->frameBytes, start + wav->dataStart, start + wav->dataEnd});
    if (end > start + wav->dataEnd) plan.push_back({false, 1, start + wav->dataEnd, end});
    return plan;
}

// Each region in the mode that coded it cheaper, with a price on every
// switch (a two-state shortest path); nothing when one mode wins throughout.
std::optional<Plan> mixedPlan(const RegionCosts& lz, const RegionCosts& audio, uint32_t channelCount, uint32_t start,
                              uint32_t end)
{
    size_t regions = lz.bits.size();
    std::vector<std::array<uint8_t, 2>> from(regions);
    uint64_t cost[2] = {lz.bits[0], audio.bits[0]};
    for (size_t r = 1; r < regions; ++r) {
        uint64_t next[2];
        for (int mode = 0; mode < 2; ++mode) {
            uint64_t stay = cost[mode], change = cost[1 - mode] + SWITCH_BITS;
            from[r][size_t(mode)] = uint8_t(stay <= change ? mode : 1 - mode);
            next[mode] = std::min(stay, change) + (mode ? audio.bits[r] : lz.bits[r]);
        }
        cost[0] = next[0];
        cost[1] = next[1];
    }
    std::vector<uint8_t> modes(regions);
    modes[regions - 1] = cost[1] < cost[0];
    for (size_t r = regions - 1; r > 0; --r) modes[r - 1] = from[r][modes[r]];
    Plan plan;
    for (size_t r = 0; r < regions; ++r) {
        uint32_t regionStart = start + uint32_t(r) * RegionCosts::REGION_SIZE;
        uint32_t regionEnd = std::min(end, regionStart + RegionCosts::REGION_SIZE);
        bool audioMode = modes[r] != 0;
        if (!plan.empty() && plan.back().audio == audioMode)
            plan.back().end = regionEnd;
        else
            plan.push_back({audioMode, channelCount, regionStart, regionEnd});
    }
    if (plan.size() < 2) return std::nullopt;
    return plan;
}

struct Trial {
    std::vector<uint8_t> packed;
    CodecState codec;
    bool multimedia = false;
};

}  // namespace

EncodedMember encodeMember(std::span<const uint8_t> history, uint32_t start, uint32_t end, CodecState& codec, int level,
                           MultimediaMode multimedia, bool continuation, StreamEnd streamEnd)
{
    if (!continuation) codec.decoder.reset();
    std::optional<Trial> best;
    auto attempt = [&](const Plan& plan, RegionCosts* costs) {
        Trial trial{{}, codec, false};
        std::optional<std::vector<uint8_t>> packed = encodePlan(history, plan, trial.codec, level, streamEnd, costs);
        if (!packed) return;
        trial.packed = std::move(*packed);
        trial.multimedia = std::any_of(plan.begin(), plan.end(), [](const Segment& s) { return s.audio; });
        if (!best || trial.packed.size() < best->packed.size()) best = std::move(trial);
    };

    RegionCosts lzCosts, audioCosts;
    if (multimedia != MultimediaMode::Forced) {
        attempt({{false, 1, start, end}}, &lzCosts);
        // A small member of a solid stream may well do without tables of its own.
        const TableState& tables = codec.decoder.tables;
        if (continuation && tables.haveTables && !tables.audioMode && end - start <= KEEP_TABLES_LIMIT)
            attempt({{false, 1, start, end, true}}, nullptr);
    }
    if (multimedia != MultimediaMode::Off) {
        if (std::optional<Plan> wav = wavPlan(history, start, end)) attempt(*wav, nullptr);
        uint32_t channels = bestChannelCount(history.subspan(start, end - start), codec.decoder.audio);
        attempt({{true, channels, start, end}}, &audioCosts);
        if (multimedia == MultimediaMode::Auto)
            if (std::optional<Plan> mixed = mixedPlan(lzCosts, audioCosts, channels, start, end))
                attempt(*mixed, nullptr);
    }
    codec = std::move(best->codec);
    return {std::move(best->packed), best->multimedia};
}

}  // namespace rar2pack
