#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CorpusFile {
    std::string name;
    std::string path;  // where the bytes lie on disk (for gzip and xz)
    std::vector<uint8_t> data;
};

struct CorpusClass {
    std::string label;
    std::vector<CorpusFile> files;
};

// Text (licences, manual pages), executables and PCM made with sox, picked
// deterministically from the system; work files go to workDir.
std::vector<CorpusClass> buildCorpus(const std::string& workDir, uint64_t executableBytes);
