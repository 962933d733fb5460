/*
 * Builds test contents from a seeded Rng: text from a word list with repeated phrases, record-like
 * binary, value runs, noise, sine-mix PCM and a WAV wrapper around it. Every generator depends
 * only on its size and seed, so a failing case replays exactly from the same numbers. tempPath
 * names files after the running test and registers each one with a gtest global environment that
 * deletes them when the program ends. packToFile packs in memory and writes the file, and extract
 * wraps extractMember and frees the buffer it returns.
 */
#include "pack_samples.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "extractor/extractor.h"

namespace packtest {

namespace {

const char* const WORDS[] = {"the",   "window", "of",      "a",     "stream", "table",  "block", "match",
                             "frame", "scene",  "texture", "light", "and",    "music",  "beat",  "to",
                             "in",    "demo",   "layer",   "fade",  "render", "camera", "mesh",  "sound"};

// Little-endian writers: put16 keeps only the low 16 bits, and put32 writes the low half first.
void put16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

Bytes textSample(size_t size, uint64_t seed)
{
    Rng rng{seed};
    Bytes out;
    while (out.size() < size) {
        // Phrases are repeated only past 2000 bytes, so out.size() - len (len is at most 69)
        // cannot underflow, and about one step in eight copies rather than adds a word.
        if (out.size() > 2000 && rng.below(8) == 0) {
            // Repeat an earlier phrase, near or far.
            size_t len = 10 + rng.below(60);
            size_t from = rng.below(uint32_t(out.size() - len));
            for (size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
            continue;
        }
        const char* w = WORDS[rng.below(sizeof WORDS / sizeof *WORDS)];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back(rng.below(12) == 0 ? '\n' : ' ');
    }
    // The loop overshoots by up to one word or phrase, and resize trims to the exact size asked
    // for.
    out.resize(size);
    return out;
}

Bytes binarySample(size_t size, uint64_t seed)
{
    Rng rng{seed};
    Bytes out;
    uint32_t counter = 0;
    while (out.size() < size) {
        switch (rng.below(4)) {
        case 0:  // a record with a growing id and small fields
            // The id grows by 1 to 3 per 8-byte record, so neighbouring records differ in a few
            // low bits.
            put32(out, counter += 1 + rng.below(3));
            put16(out, rng.below(64));
            out.push_back(uint8_t(rng.below(4)));
            out.push_back(0);
            break;
        case 1:  // an opcode-like byte soup from a small alphabet
            // Bytes of the form 0x40 + 3k for k below 24, which gives 24 values from 0x40 to 0x85.
            for (int i = 0; i < 12; ++i) out.push_back(uint8_t(0x40 + rng.below(24) * 3));
            break;
        case 2:  // a copy of an earlier stretch with one byte changed
            // Copies start only past 64 bytes, so out.size() - len (len is at most 63) stays
            // positive, and the last copied byte is XORed with 0x5A to break the exact match.
            if (out.size() > 64) {
                size_t len = 16 + rng.below(48);
                size_t from = rng.below(uint32_t(out.size() - len));
                for (size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
                out.back() ^= 0x5A;
            }
            break;
        default: out.push_back(uint8_t(rng.next()));
        }
    }
    out.resize(size);
    return out;
}

Bytes runsSample(size_t size, uint64_t seed)
{
    Rng rng{seed};
    Bytes out;
    while (out.size() < size) out.insert(out.end(), 1 + rng.below(600), uint8_t(rng.below(3) * 85));
    out.resize(size);
    return out;
}

Bytes noiseSample(size_t size, uint64_t seed)
{
    Rng rng{seed};
    Bytes out(size);
    // Keeps bits 7 to 14 of each draw, because the uint8_t cast drops the higher bits.
    for (uint8_t& b : out) b = uint8_t(rng.next() >> 7);
    return out;
}

// Channel c plays a tone of 220*(c+1) Hz and a second one at 2.51 times that, at a 22050 Hz rate,
// with the pitch drifting ±30% and noise of ±0.02 added. phase holds four entries, so at most four
// channels fit. |v| stays below 0.72, so 8-bit samples fall within about 56..200 and 16-bit ones
// within ±18720.
Bytes pcmSamples(size_t frames, int channels, int bitsPerSample, uint64_t seed)
{
    Rng rng{seed};
    Bytes out;
    double phase[4] = {}, phase2[4] = {};
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            double freq = 220.0 * (1 + c) * (1.0 + 0.3 * std::sin(f * 1e-4));
            phase[c] += freq / 22050.0;
            phase2[c] += freq * 2.51 / 22050.0;
            double v = 0.5 * std::sin(2 * std::numbers::pi * phase[c]) +
                       0.2 * std::sin(2 * std::numbers::pi * phase2[c]) + 0.02 * ((rng.below(2001) / 1000.0) - 1.0);
            if (bitsPerSample == 8) {
                out.push_back(uint8_t(std::lround(128 + 100 * v)));
            } else {
                int s = int(std::lround(26000 * v));
                put16(out, uint32_t(uint16_t(int16_t(s))));
            }
        }
    }
    return out;
}

Bytes wavFile(const Bytes& samples, int channels, int bitsPerSample, bool trailingChunk)
{
    Bytes out;
    // Bytes per frame: for example 2 channels of 16 bits give 4.
    uint32_t blockAlign = uint32_t(channels * bitsPerSample / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field. That is 4 for WAVE, 24 for the fmt chunk
    // and 8 for the data header, which makes 36, plus the samples, plus 28 for the LIST chunk
    // (8-byte header and 20-byte body).
    put32(out, uint32_t(36 + samples.size() + (trailingChunk ? 28 : 0)));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt chunk: 16 bytes, format 1 for PCM, 22050 Hz, then the byte rate as the rate times
    // blockAlign.
    put32(out, 16);
    put16(out, 1);
    put16(out, uint32_t(channels));
    put32(out, 22050);
    put32(out, 22050 * blockAlign);
    put16(out, blockAlign);
    put16(out, uint32_t(bitsPerSample));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, uint32_t(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    if (trailingChunk) {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        put32(out, 20);
        // The body holds embedded zero bytes, so it is copied by its fixed length of 20 rather
        // than with strlen.
        const char* info = "INFOISFT\x08\x00\x00\x00packtest";
        out.insert(out.end(), info, info + 20);
    }
    return out;
}

namespace {

// Everything tempPath handed out is removed when the test program ends.
struct TemporaryFiles : testing::Environment {
    std::vector<std::string> paths;
    void TearDown() override
    {
        for (const std::string& p : paths) std::filesystem::remove_all(p);
    }
};
TemporaryFiles* const temporaryFiles = [] {
    auto* files = new TemporaryFiles;
    testing::AddGlobalTestEnvironment(files);
    return files;
}();

}  // namespace

std::string tempPath(const std::string& name)
{
    // Must be called from inside a running test, because the name comes from the current test's
    // suite and test names.
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(t->test_suite_name()) + "_" + t->name();
    // Parameterised names such as Modes/RoundTrip hold '/', which would otherwise make the path
    // point into a subfolder.
    for (char& c : unique)
        if (c == '/') c = '_';
    // The process id keeps runs of the same test apart (the suite and the
    // longer property run may go at once).
    std::string path = testing::TempDir() + "packer_" + std::to_string(getpid()) + "_" + unique + "_" + name;
    temporaryFiles->paths.push_back(path);
    return path;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns only from this helper, so the calling test goes on running.
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

std::string packToFile(const std::vector<rar2pack::PackMember>& members, const rar2pack::PackOptions& options,
                       const std::string& fileName, std::vector<rar2pack::PackedMemberInfo>* info)
{
    Bytes archive;
    // Packs into memory first. On failure the result's text goes into the test message, and the
    // file is still written.
    rar2pack::PackResult result = rar2pack::packArchive(members, options, archive, info);
    EXPECT_EQ(result, rar2pack::PackResult::Ok) << rar2pack::describe(result);
    std::string path = tempPath(fileName);
    writeFile(path, archive);
    return path;
}

Bytes extract(const std::string& archive, const std::string& member, const std::string& password, bool& ok)
{
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    // ok is true only when extractMember returns 1. A null buffer with size 0 gives an empty
    // vector, and free accepts null.
    ok = extractMember(&buffer, &size, member.c_str(), archive.c_str(), password.c_str()) == 1;
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

rar2pack::PackMember member(const std::string& name, Bytes data)
{
    rar2pack::PackMember m;
    m.name = name;
    m.data = std::move(data);
    return m;
}

}  // namespace packtest
