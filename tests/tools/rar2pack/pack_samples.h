#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rar2pack/archive_writer.h"

// Sample contents for the packer's tests, all made from a seed, and the
// round trip through a file and the extractor.
namespace packtest {

using Bytes = std::vector<uint8_t>;

struct Rng {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    uint32_t below(uint32_t n) { return n ? next() % n : 0; }
};

Bytes textSample(size_t size, uint64_t seed);    // words, lines, some repeated phrases
Bytes binarySample(size_t size, uint64_t seed);  // records, small integers, tables
Bytes runsSample(size_t size, uint64_t seed);    // long runs of few values
Bytes noiseSample(size_t size, uint64_t seed);   // incompressible
// Sums of drifting sines with noise; `frameBytes` = channels * bytes per sample.
Bytes pcmSamples(size_t frames, int channels, int bitsPerSample, uint64_t seed);
Bytes wavFile(const Bytes& samples, int channels, int bitsPerSample, bool trailingChunk = false);

// A fresh path in the test's temporary folder.
std::string tempPath(const std::string& name);
void writeFile(const std::string& path, const Bytes& bytes);

// Packs into a file and returns its path; fails the test on a pack error.
std::string packToFile(const std::vector<rar2pack::PackMember>& members, const rar2pack::PackOptions& options,
                       const std::string& fileName, std::vector<rar2pack::PackedMemberInfo>* info = nullptr);

// extractMember into a vector; `ok` tells whether it reported success.
Bytes extract(const std::string& archive, const std::string& member, const std::string& password, bool& ok);

rar2pack::PackMember member(const std::string& name, Bytes data);

}  // namespace packtest
