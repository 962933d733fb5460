#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rar2pack {

// Where an archive is written: appended to front to back, with a member's
// header put in once its data is known, and a member's data taken back when
// it is stored instead.
struct ArchiveSink {
    virtual ~ArchiveSink() = default;
    virtual bool append(const uint8_t* bytes, size_t size) = 0;
    virtual bool overwrite(uint64_t offset, const uint8_t* bytes, size_t size) = 0;
    virtual bool cutTo(uint64_t size) = 0;
    virtual uint64_t size() const = 0;
};

struct MemorySink : ArchiveSink {
    std::vector<uint8_t>& bytes;

    explicit MemorySink(std::vector<uint8_t>& out) : bytes(out) { bytes.clear(); }
    bool append(const uint8_t* data, size_t count) override;
    bool overwrite(uint64_t offset, const uint8_t* data, size_t count) override;
    bool cutTo(uint64_t count) override;
    uint64_t size() const override { return bytes.size(); }
};

// An open file, written from its start; it is left open to the caller.
struct FileSink : ArchiveSink {
    FILE* file;
    uint64_t written = 0;

    explicit FileSink(FILE* f) : file(f) {}
    bool append(const uint8_t* data, size_t count) override;
    bool overwrite(uint64_t offset, const uint8_t* data, size_t count) override;
    bool cutTo(uint64_t count) override;
    uint64_t size() const override { return written; }
};

}  // namespace rar2pack
