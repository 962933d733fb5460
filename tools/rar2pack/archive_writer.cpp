#include "rar2pack/archive_writer.h"

#include <ctime>

#include "extractor/cipher.h"
#include "extractor/crc32.h"
#include "format_tables.h"
#include "lz_parser.h"
#include "member_encoder.h"

namespace rar2pack {

namespace {

// What this stream and its cipher need of a reader.
constexpr uint8_t UNPACK_VERSION = MAX_UNPACK_VERSION;
constexpr uint64_t MAX_MEMBER_SIZE = 0x7FFFFFFF;

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The header CRC is the low half of the CRC-32 of everything after it.
void sealHeader(std::vector<uint8_t>& out, size_t headerStart)
{
    uint32_t crc = crc32Of(out.data() + headerStart + 2, out.size() - headerStart - 2);
    out[headerStart] = uint8_t(crc);
    out[headerStart + 1] = uint8_t(crc >> 8);
}

// The smallest dictionary of the format that holds every distance the
// stream could use.
uint16_t dictionaryFlags(uint64_t reach)
{
    uint16_t code = 0;
    while (code < 4 && (uint64_t(0x10000) << code) < reach) ++code;
    return uint16_t(code << DICTIONARY_SHIFT);
}

bool validName(const std::string& name)
{
    return !name.empty() && name.size() <= size_t(MAX_NAME_SIZE) && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void encrypt(std::vector<uint8_t>& packed, const std::string& password)
{
    packed.resize((packed.size() + Rar20Cipher::BLOCK_SIZE - 1) / Rar20Cipher::BLOCK_SIZE * Rar20Cipher::BLOCK_SIZE, 0);
    Rar20Cipher cipher;
    cipher.setPassword(password.c_str());
    for (size_t i = 0; i < packed.size(); i += Rar20Cipher::BLOCK_SIZE) cipher.encryptBlock(packed.data() + i);
}

void writeFileHeader(std::vector<uint8_t>& out, const PackMember& m, uint16_t flags, uint32_t packedSize,
                     uint8_t method)
{
    size_t start = out.size();
    put16(out, 0);
    out.push_back(FILE_BLOCK);
    put16(out, flags);
    put16(out, uint32_t(BLOCK_HEADER_SIZE + m.name.size()));
    put32(out, packedSize);
    put32(out, uint32_t(m.data.size()));
    out.push_back(m.hostSystem);
    put32(out, crc32Of(m.data.data(), m.data.size()));
    put32(out, m.dosTime);
    out.push_back(UNPACK_VERSION);
    out.push_back(method);
    put16(out, uint32_t(m.name.size()));
    put32(out, m.attributes);
    out.insert(out.end(), m.name.begin(), m.name.end());
    sealHeader(out, start);
}

void initFinder(MatchFinder& finder, int level, uint64_t historySize)
{
    ParseSettings settings = parseSettingsForLevel(level);
    finder.init(settings.chainDepth, settings.niceLength, historySize);
}

PackResult checkInput(const std::vector<PackMember>& members, const PackOptions& options)
{
    if (options.level < 0 || options.level > 5) return PackResult::BadLevel;
    if (options.password.size() > Rar20Cipher::MAX_PASSWORD) return PackResult::PasswordTooLong;
    uint64_t total = 0;
    for (const PackMember& m : members) {
        if (!validName(m.name)) return PackResult::BadName;
        if (m.data.size() > MAX_MEMBER_SIZE) return PackResult::MemberTooLarge;
        total += m.data.size();
    }
    // A solid stream is kept whole in memory and addressed with 32-bit positions.
    if (options.solid && total > MAX_MEMBER_SIZE) return PackResult::MemberTooLarge;
    return PackResult::Ok;
}

}  // namespace

const char* describe(PackResult result)
{
    switch (result) {
    case PackResult::Ok: return "ok";
    case PackResult::BadLevel: return "compression level must be 0 to 5";
    case PackResult::BadName: return "member names must be 1 to 259 bytes, without backslash or NUL";
    case PackResult::MemberTooLarge:
        return "members, and all members of a solid archive together, must be smaller than 2 GiB";
    case PackResult::PasswordTooLong: return "the password is longer than 255 bytes";
    }
    return "unknown result";
}

PackResult packArchive(const std::vector<PackMember>& members, const PackOptions& options,
                       std::vector<uint8_t>& archive, std::vector<PackedMemberInfo>* info)
{
    if (PackResult r = checkInput(members, options); r != PackResult::Ok) return r;
    archive.assign(RAR_MARKER, RAR_MARKER + MARKER_SIZE);
    put16(archive, 0);
    archive.push_back(MAIN_BLOCK);
    put16(archive, options.solid ? ARCHIVE_SOLID : 0);
    put16(archive, MAIN_HEADER_SIZE);
    put16(archive, 0);
    put32(archive, 0);
    sealHeader(archive, MARKER_SIZE);

    uint64_t total = 0, done = 0;
    for (const PackMember& m : members) total += m.data.size();
    if (info) info->clear();

    // The solid stream: the bytes of every compressed member so far, which is
    // what the decoder's window holds. Stored members never enter it.
    std::vector<uint8_t> solidHistory;
    CodecState codec;
    bool streamStarted = false;
    if (options.solid && options.level > 0) initFinder(codec.finder, options.level, total);

    for (size_t i = 0; i < members.size(); ++i) {
        const PackMember& m = members[i];
        std::vector<uint8_t> packed;
        uint8_t method = METHOD_STORED;
        bool multimedia = false;
        bool continuation = false;
        uint64_t reach = m.data.size();
        if (options.level > 0 && !m.data.empty()) {
            bool moreFollow = options.solid && i + 1 < members.size();
            CodecState trial;
            uint32_t start = 0;
            std::span<const uint8_t> history;
            if (options.solid) {
                continuation = streamStarted;
                start = uint32_t(solidHistory.size());
                solidHistory.insert(solidHistory.end(), m.data.begin(), m.data.end());
                history = solidHistory;
                trial = codec;
                reach = solidHistory.size();
            } else {
                initFinder(trial.finder, options.level, m.data.size());
                history = m.data;
            }
            EncodedMember encoded = encodeMember(history, start, uint32_t(history.size()), trial, options.level,
                                                 options.multimedia, continuation, moreFollow);
            if (encoded.packed.size() < m.data.size()) {
                packed = std::move(encoded.packed);
                method = uint8_t(METHOD_STORED + options.level);
                multimedia = encoded.usesMultimedia;
                if (options.solid) {
                    codec = std::move(trial);
                    streamStarted = true;
                }
            } else {
                continuation = false;
                reach = m.data.size();
                if (options.solid) solidHistory.resize(start);
            }
        }
        if (method == METHOD_STORED) packed = m.data;
        uint16_t flags = FLAG_DATA_FOLLOWS | dictionaryFlags(reach);
        if (continuation) flags |= FLAG_SOLID_CONTINUATION;
        if (!options.password.empty()) {
            encrypt(packed, options.password);
            flags |= FLAG_ENCRYPTED;
        }
        writeFileHeader(archive, m, flags, uint32_t(packed.size()), method);
        archive.insert(archive.end(), packed.begin(), packed.end());
        if (info) info->push_back({uint32_t(packed.size()), method, multimedia, continuation});
        done += m.data.size();
        if (options.progress) options.progress(i, done, total);
    }
    return PackResult::Ok;
}

uint32_t dosTimeFromUnix(int64_t seconds, bool utc)
{
    std::time_t t = std::time_t(seconds);
    std::tm parts{};
    bool ok = utc ? gmtime_r(&t, &parts) != nullptr : localtime_r(&t, &parts) != nullptr;
    if (!ok || parts.tm_year < 80) return 0x00210000;
    if (parts.tm_year > 80 + 127) parts.tm_year = 80 + 127;
    uint32_t date = uint32_t(parts.tm_year - 80) << 9 | uint32_t(parts.tm_mon + 1) << 5 | uint32_t(parts.tm_mday);
    uint32_t time = uint32_t(parts.tm_hour) << 11 | uint32_t(parts.tm_min) << 5 | uint32_t(parts.tm_sec / 2);
    return date << 16 | time;
}

}  // namespace rar2pack
