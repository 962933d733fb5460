#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rar2pack/archive_sink.h"

// Writes RAR 2.0 archives: stored, LZ and multimedia compression, solid
// streams, encryption. Same members and options give the same bytes.
namespace rar2pack {

enum class MultimediaMode {
    Off,     // LZ only
    Auto,    // multimedia where it comes out smaller (WAV samples, or by trying)
    Forced,  // multimedia for every compressed member
};

inline constexpr uint8_t HOST_UNIX = 3;

struct PackMember {
    std::string name;           // stored as given: '/' separated, no backslash, 1..259 bytes
    std::vector<uint8_t> data;  // below 2 GiB
    // When set, the bytes are read from this file while packing instead
    // (fileSize of them), so no member has to be held whole.
    std::string path;
    uint64_t fileSize = 0;
    uint32_t dosTime = 0x00210000;  // MS-DOS date and time (1980-01-01 00:00:00)
    uint32_t attributes = 0100644;
    uint8_t hostSystem = HOST_UNIX;

    uint64_t size() const { return path.empty() ? data.size() : fileSize; }
};

// How one member ended up in the archive.
struct PackedMemberInfo {
    uint32_t packedSize;  // as stored, encryption padding included
    uint8_t method;       // 0x30 stored .. 0x35 best
    bool multimedia;      // its stream uses the multimedia predictor
    bool solidContinuation;
};

struct PackOptions {
    int level = 5;  // 0 stores, 1..5 compress, 5 best
    bool solid = false;
    MultimediaMode multimedia = MultimediaMode::Auto;
    std::string password;  // empty: not encrypted
    // Called after each member, and after each piece of a long member, with
    // the bytes of input done so far.
    std::function<void(size_t memberIndex, uint64_t bytesDone, uint64_t bytesTotal)> progress;
};

enum class PackResult {
    Ok,
    BadLevel,
    BadName,          // empty, too long, or with a backslash or NUL
    MemberTooLarge,   // a member of 2 GiB or more
    PasswordTooLong,  // over 255 bytes
    CannotRead,       // a member's file could not be read, or changed size
    CannotWrite,
};

const char* describe(PackResult result);

// Writes a whole archive to `sink`. Memory follows the window and the piece
// of a member being coded, not the members' sizes. `info`, when given,
// receives one entry per member packed (on CannotRead, the failed member is
// the one after the last entry).
PackResult packArchive(const std::vector<PackMember>& members, const PackOptions& options, ArchiveSink& sink,
                       std::vector<PackedMemberInfo>* info = nullptr);

// The same, into memory.
PackResult packArchive(const std::vector<PackMember>& members, const PackOptions& options,
                       std::vector<uint8_t>& archive, std::vector<PackedMemberInfo>* info = nullptr);

// MS-DOS date and time of a Unix time, in UTC or in local time; times before
// 1980 become 1980-01-01 00:00:00.
uint32_t dosTimeFromUnix(int64_t seconds, bool utc);

}  // namespace rar2pack
