#include "member_encoder.h"

#include <algorithm>
#include <cmath>

#include "block_splitter.h"
#include "lz_parser.h"
#include "stream_writer.h"
#include "wav_probe.h"

namespace rarpack {

namespace {

constexpr size_t LZ_UNIT_SYMBOLS = 4096;
constexpr size_t AUDIO_UNIT_BYTES = 8192;

// A stretch of the member coded in one mode.
struct Segment {
    bool audio;
    uint32_t channelCount;
    uint32_t start;
    uint32_t end;
};

using Plan = std::vector<Segment>;

// Writes blocks of symbols, one table block per group the splitter made.
template <typename CountUnit, typename WriteRange>
void writeBlocks(StreamWriter& writer, const TableLayout& layout, size_t symbolCount, size_t unitSize,
                 CountUnit countUnit, WriteRange writeRange)
{
    std::vector<std::vector<uint32_t>> units;
    for (size_t first = 0; first < symbolCount; first += unitSize) {
        std::vector<uint32_t> counts(layout.size(), 0);
        countUnit(first, std::min(symbolCount, first + unitSize), counts);
        units.push_back(std::move(counts));
    }
    std::vector<size_t> starts = splitIntoBlocks(layout, units);
    for (size_t b = 0; b < starts.size(); ++b) {
        size_t lastUnit = b + 1 < starts.size() ? starts[b + 1] : units.size();
        std::vector<uint32_t> counts(layout.size(), 0);
        for (size_t u = starts[b]; u < lastUnit; ++u)
            for (size_t i = 0; i < counts.size(); ++i)
                counts[i] += units[u][i];
        writer.beginBlock(layout, blockLengths(layout, counts));
        writeRange(starts[b] * unitSize, std::min(symbolCount, lastUnit * unitSize));
    }
}

void writeLzSegment(StreamWriter& writer, std::span<const uint8_t> history, const Segment& seg, CodecState& codec,
                    int level)
{
    std::vector<Token> tokens;
    parseLz(history, seg.start, seg.end, codec.finder, codec.decoder.history, parseSettingsForLevel(level), tokens);
    std::vector<LzSymbol> symbols(tokens.size());
    std::transform(tokens.begin(), tokens.end(), symbols.begin(), symbolOf);
    writeBlocks(
        writer, TableLayout{false, 1}, symbols.size(), LZ_UNIT_SYMBOLS,
        [&](size_t from, size_t to, std::vector<uint32_t>& counts) {
            LzCounts c;
            for (size_t i = from; i < to; ++i)
                c.add(symbols[i]);
            std::copy(c.counts.begin(), c.counts.end(), counts.begin());
        },
        [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                writer.writeLz(symbols[i]);
        });
}

void writeAudioSegment(StreamWriter& writer, std::span<const uint8_t> history, const Segment& seg, CodecState& codec)
{
    AudioState& audio = codec.decoder.audio;
    if (audio.currentChannel >= seg.channelCount)
        audio.currentChannel = 0;
    uint32_t firstChannel = audio.currentChannel;
    std::vector<uint16_t> symbols(seg.end - seg.start);
    for (uint32_t i = 0; i < symbols.size(); ++i)
        symbols[i] = uint16_t(audio.encodeByte(history[seg.start + i], seg.channelCount));
    codec.finder.skipTo(history, seg.end);
    writeBlocks(
        writer, TableLayout{true, seg.channelCount}, symbols.size(), AUDIO_UNIT_BYTES,
        [&](size_t from, size_t to, std::vector<uint32_t>& counts) {
            for (size_t i = from; i < to; ++i) {
                uint32_t channel = uint32_t((firstChannel + i) % seg.channelCount);
                ++counts[channel * AUDIO_SYMBOLS + symbols[i]];
            }
        },
        [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                writer.writeAudio(symbols[i]);
        });
}

std::vector<uint8_t> encodePlan(std::span<const uint8_t> history, const Plan& plan, CodecState& codec, int level,
                                bool moreFollow)
{
    StreamWriter writer(codec.decoder.tables, codec.decoder.audio.currentChannel);
    for (const Segment& seg : plan) {
        if (seg.audio)
            writeAudioSegment(writer, history, seg, codec);
        else
            writeLzSegment(writer, history, seg, codec, level);
    }
    if (moreFollow)
        writer.writeHarmlessSymbol();
    writer.bits.finish();
    return std::move(writer.bits.bytes);
}

// Order-0 entropy in bits of what the predictor would leave to code with
// this many channels, from the decoder's present state.
double audioEntropyBits(std::span<const uint8_t> bytes, AudioState audio, uint32_t channelCount)
{
    if (audio.currentChannel >= channelCount)
        audio.currentChannel = 0;
    std::vector<uint32_t> counts(channelCount * 256, 0);
    for (uint8_t b : bytes) {
        uint32_t channel = audio.currentChannel;
        ++counts[channel * 256 + audio.encodeByte(b, channelCount)];
    }
    double bits = 0;
    for (uint32_t c = 0; c < channelCount; ++c) {
        double total = 0;
        for (uint32_t s = 0; s < 256; ++s)
            total += counts[c * 256 + s];
        for (uint32_t s = 0; s < 256; ++s)
            if (uint32_t n = counts[c * 256 + s])
                bits -= n * std::log2(n / total);
    }
    return bits;
}

uint32_t bestChannelCount(std::span<const uint8_t> bytes, const AudioState& audio)
{
    uint32_t best = 1;
    double bestBits = 0;
    for (uint32_t c = 1; c <= MAX_CHANNELS; ++c) {
        double bits = audioEntropyBits(bytes, audio, c);
        if (c == 1 || bits < bestBits) {
            best = c;
            bestBits = bits;
        }
    }
    return best;
}

// The multimedia plans worth trying: the samples of a WAV file between LZ
// coded header and tail, and the whole member with the channel count that
// predicts it best.
std::vector<Plan> audioPlans(std::span<const uint8_t> history, uint32_t start, uint32_t end, const AudioState& audio)
{
    std::vector<Plan> plans;
    std::span<const uint8_t> member = history.subspan(start, end - start);
    if (std::optional<PcmLayout> wav = probeWav(member)) {
        Plan plan;
        if (wav->dataStart > 0)
            plan.push_back({false, 1, start, start + wav->dataStart});
        if (wav->dataEnd > wav->dataStart)
            plan.push_back({true, wav->frameBytes, start + wav->dataStart, start + wav->dataEnd});
        if (end > start + wav->dataEnd)
            plan.push_back({false, 1, start + wav->dataEnd, end});
        plans.push_back(plan);
    }
    plans.push_back({{true, bestChannelCount(member, audio), start, end}});
    return plans;
}

} // namespace

EncodedMember encodeMember(std::span<const uint8_t> history, uint32_t start, uint32_t end, CodecState& codec,
                           int level, MultimediaMode multimedia, bool continuation, bool moreFollow)
{
    if (!continuation)
        codec.decoder.reset();
    std::vector<Plan> plans;
    if (multimedia != MultimediaMode::Forced)
        plans.push_back({{false, 1, start, end}});
    if (multimedia != MultimediaMode::Off)
        for (Plan& p : audioPlans(history, start, end, codec.decoder.audio))
            plans.push_back(std::move(p));

    EncodedMember best;
    CodecState bestCodec;
    for (size_t i = 0; i < plans.size(); ++i) {
        CodecState trial = codec;
        std::vector<uint8_t> packed = encodePlan(history, plans[i], trial, level, moreFollow);
        if (i == 0 || packed.size() < best.packed.size()) {
            best.packed = std::move(packed);
            best.usesMultimedia = std::any_of(plans[i].begin(), plans[i].end(), [](const Segment& s) { return s.audio; });
            bestCodec = std::move(trial);
        }
    }
    codec = std::move(bestCodec);
    return best;
}

} // namespace rarpack
