#include "rar2pack/archive_writer.h"

#include <algorithm>
#include <cstddef>
#include <ctime>

#include "extractor/cipher.h"
#include "extractor/crc32.h"
#include "format_tables.h"
#include "lz_parser.h"
#include "member_encoder.h"
#include "member_reader.h"

namespace rar2pack {

namespace {

// What this stream and its cipher need of a reader.
constexpr uint8_t UNPACK_VERSION = MAX_UNPACK_VERSION;
constexpr uint64_t MAX_MEMBER_SIZE = 0x7FFFFFFF;
// Members are coded a piece at a time: memory follows the window and the
// piece, whatever the member's size. Larger than the demo's members, so
// each of those is coded whole.
constexpr uint32_t PIECE_SIZE = 4 << 20;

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

std::vector<uint8_t> mainHeader(bool solid)
{
    std::vector<uint8_t> out(RAR_MARKER, RAR_MARKER + MARKER_SIZE);
    put16(out, 0);
    out.push_back(MAIN_BLOCK);
    put16(out, solid ? ARCHIVE_SOLID : 0);
    put16(out, MAIN_HEADER_SIZE);
    put16(out, 0);
    put32(out, 0);
    sealHeader(out, MARKER_SIZE);
    return out;
}

// How a member's data went into the archive: what its header says.
struct StoredAs {
    uint32_t packedSize = 0;  // encryption padding included
    uint32_t crc = 0;
    uint8_t method = METHOD_STORED;
    bool multimedia = false;
    bool continuation = false;
    uint64_t reach = 0;  // bytes of the stream the member's matches may reach back over
};

std::vector<uint8_t> fileHeader(const PackMember& m, const StoredAs& as, bool encrypted)
{
    uint16_t flags = FLAG_DATA_FOLLOWS | dictionaryFlags(as.reach);
    if (as.continuation) flags |= FLAG_SOLID_CONTINUATION;
    if (encrypted) flags |= FLAG_ENCRYPTED;
    std::vector<uint8_t> out;
    put16(out, 0);
    out.push_back(FILE_BLOCK);
    put16(out, flags);
    put16(out, uint32_t(BLOCK_HEADER_SIZE + m.name.size()));
    put32(out, as.packedSize);
    put32(out, uint32_t(m.size()));
    out.push_back(m.hostSystem);
    put32(out, as.crc);
    put32(out, m.dosTime);
    out.push_back(UNPACK_VERSION);
    out.push_back(as.method);
    put16(out, uint32_t(m.name.size()));
    put32(out, m.attributes);
    out.insert(out.end(), m.name.begin(), m.name.end());
    sealHeader(out, 0);
    return out;
}

// A member's data on its way into the archive, encrypted in whole cipher
// blocks when there is a password; the last block is padded with zeros.
struct DataWriter {
    ArchiveSink& sink;
    bool encrypted;
    Rar20Cipher cipher;
    std::vector<uint8_t> unencrypted;  // the start of a cipher block not yet full
    uint64_t written = 0;
    bool failed = false;

    DataWriter(ArchiveSink& s, const std::string& password) : sink(s), encrypted(!password.empty())
    {
        if (encrypted) cipher.setPassword(password.c_str());
    }
    ~DataWriter() { std::fill(unencrypted.begin(), unencrypted.end(), 0); }

    void write(const uint8_t* data, size_t size)
    {
        if (!encrypted) return append(data, size);
        unencrypted.insert(unencrypted.end(), data, data + size);
        size_t whole = unencrypted.size() / Rar20Cipher::BLOCK_SIZE * Rar20Cipher::BLOCK_SIZE;
        for (size_t i = 0; i < whole; i += Rar20Cipher::BLOCK_SIZE) cipher.encryptBlock(unencrypted.data() + i);
        append(unencrypted.data(), whole);
        unencrypted.erase(unencrypted.begin(), unencrypted.begin() + std::ptrdiff_t(whole));
    }
    void finish()
    {
        if (unencrypted.empty()) return;
        unencrypted.resize(Rar20Cipher::BLOCK_SIZE, 0);
        write(nullptr, 0);
    }

private:
    void append(const uint8_t* data, size_t size)
    {
        failed = failed || !sink.append(data, size);
        written += size;
    }
};

// The bytes the match finder and the decoder's window may still refer to:
// the member so far, or the solid stream so far, from `base` on.
struct History {
    std::vector<uint8_t> bytes;
    uint64_t base = 0;
    uint64_t end() const { return base + bytes.size(); }
};

// Forgets what lies more than a window back, a whole number of chain
// lengths at a time so the finder's positions move along. What the stream
// can still refer to is all kept, so the code comes out the same.
void dropOutOfReach(History& history, MatchFinder& finder)
{
    if (history.bytes.size() <= WINDOW_SIZE) return;
    uint32_t drop = uint32_t(history.bytes.size() - WINDOW_SIZE) & ~finder.chainMask;
    if (drop == 0) return;
    history.bytes.erase(history.bytes.begin(), history.bytes.begin() + std::ptrdiff_t(drop));
    history.base += drop;
    finder.dropFront(drop);
}

// A compressed stream: of one member, or of a whole solid archive.
struct Stream {
    CodecState codec;
    History history;
    bool started = false;  // a member of a solid archive was compressed into it
};

void initFinder(MatchFinder& finder, int level, uint64_t historySize)
{
    ParseSettings settings = parseSettingsForLevel(level);
    finder.init(settings.chainDepth, settings.niceLength, historySize);
}

struct Packer {
    const std::vector<PackMember>& members;
    const PackOptions& options;
    ArchiveSink& sink;
    Stream solid;            // the stream of a solid archive
    uint64_t bytesDone = 0;  // input of the members before the one being packed
    uint64_t bytesTotal = 0;
};

enum class Outcome { Compressed, NotSmaller, CannotRead };

// Codes the member a piece at a time into `out`. NotSmaller when that would
// take at least its own size; the stream is then as before the member.
Outcome compressMember(Packer& p, size_t index, MemberReader& reader, DataWriter& out, StoredAs& as)
{
    const PackMember& m = p.members[index];
    const PackOptions& options = p.options;
    Stream own;
    Stream& stream = options.solid ? p.solid : own;
    if (!options.solid) initFinder(own.codec.finder, options.level, m.size());
    Stream before;
    if (options.solid) before = stream;

    bool continuation = options.solid && stream.started;
    uint64_t done = 0, packed = 0;
    uint32_t crc = 0;
    bool multimedia = false;
    while (done < m.size()) {
        dropOutOfReach(stream.history, stream.codec.finder);
        std::vector<uint8_t>& bytes = stream.history.bytes;
        uint32_t start = uint32_t(bytes.size());
        if (!reader.read(PIECE_SIZE, bytes)) return Outcome::CannotRead;
        uint32_t end = uint32_t(bytes.size());
        crc = crc32Update(crc, bytes.data() + start, end - start);
        bool firstPiece = done == 0;
        done += end - start;
        StreamEnd streamEnd = done < m.size()                                 ? StreamEnd::Piece
                              : options.solid && index + 1 < p.members.size() ? StreamEnd::MemberBeforeMore
                                                                              : StreamEnd::Member;
        EncodedMember piece = encodeMember(bytes, start, end, stream.codec, options.level, options.multimedia,
                                           continuation || !firstPiece, streamEnd);
        packed += piece.packed.size();
        multimedia = multimedia || piece.usesMultimedia;
        // The stream only grows: once it reaches the member's size, storing wins.
        if (packed >= m.size()) {
            if (options.solid) stream = std::move(before);
            return Outcome::NotSmaller;
        }
        out.write(piece.packed.data(), piece.packed.size());
        if (options.progress && done < m.size()) options.progress(index, p.bytesDone + done, p.bytesTotal);
    }
    out.finish();
    if (options.solid) stream.started = true;
    as = {uint32_t(out.written),
          crc,
          uint8_t(METHOD_STORED + options.level),
          multimedia,
          continuation,
          options.solid ? stream.history.end() : m.size()};
    return Outcome::Compressed;
}

bool storeMember(const PackMember& m, MemberReader& reader, DataWriter& out, StoredAs& as)
{
    if (!reader.start()) return false;
    std::vector<uint8_t> piece;
    uint32_t crc = 0;
    for (uint64_t done = 0; done < m.size(); done += piece.size()) {
        piece.clear();
        if (!reader.read(PIECE_SIZE, piece)) return false;
        crc = crc32Update(crc, piece.data(), piece.size());
        out.write(piece.data(), piece.size());
    }
    out.finish();
    as = {uint32_t(out.written), crc, METHOD_STORED, false, false, m.size()};
    return true;
}

// Writes one member: its header once its data is in, since the header
// holds the packed size.
PackResult packMember(Packer& p, size_t index, PackedMemberInfo& info)
{
    const PackMember& m = p.members[index];
    const std::string& password = p.options.password;
    uint64_t headerAt = p.sink.size();
    std::vector<uint8_t> header = fileHeader(m, {}, false);
    if (!p.sink.append(header.data(), header.size())) return PackResult::CannotWrite;
    uint64_t dataAt = p.sink.size();

    MemberReader reader(m);
    if (!reader.start()) return PackResult::CannotRead;
    StoredAs as;
    Outcome outcome = Outcome::NotSmaller;
    if (p.options.level > 0 && m.size() > 0) {
        DataWriter out(p.sink, password);
        outcome = compressMember(p, index, reader, out, as);
        if (out.failed) return PackResult::CannotWrite;
    }
    if (outcome == Outcome::CannotRead) return PackResult::CannotRead;
    if (outcome == Outcome::NotSmaller) {
        if (!p.sink.cutTo(dataAt)) return PackResult::CannotWrite;
        DataWriter out(p.sink, password);
        if (!storeMember(m, reader, out, as)) return PackResult::CannotRead;
        if (out.failed) return PackResult::CannotWrite;
    }
    header = fileHeader(m, as, !password.empty());
    if (!p.sink.overwrite(headerAt, header.data(), header.size())) return PackResult::CannotWrite;
    info = {as.packedSize, as.method, as.multimedia, as.continuation};
    return PackResult::Ok;
}

PackResult checkInput(const std::vector<PackMember>& members, const PackOptions& options)
{
    if (options.level < 0 || options.level > 5) return PackResult::BadLevel;
    if (options.password.size() > Rar20Cipher::MAX_PASSWORD) return PackResult::PasswordTooLong;
    for (const PackMember& m : members) {
        if (!validName(m.name)) return PackResult::BadName;
        if (m.size() > MAX_MEMBER_SIZE) return PackResult::MemberTooLarge;
    }
    return PackResult::Ok;
}

}  // namespace

const char* describe(PackResult result)
{
    switch (result) {
    case PackResult::Ok: return "ok";
    case PackResult::BadLevel: return "compression level must be 0 to 5";
    case PackResult::BadName: return "member names must be 1 to 259 bytes, without backslash or NUL";
    case PackResult::MemberTooLarge: return "members must be smaller than 2 GiB";
    case PackResult::PasswordTooLong: return "the password is longer than 255 bytes";
    case PackResult::CannotRead: return "cannot read the file, or it changed while being packed";
    case PackResult::CannotWrite: return "cannot write the archive";
    }
    return "unknown result";
}

PackResult packArchive(const std::vector<PackMember>& members, const PackOptions& options, ArchiveSink& sink,
                       std::vector<PackedMemberInfo>* info)
{
    if (PackResult r = checkInput(members, options); r != PackResult::Ok) return r;
    std::vector<uint8_t> header = mainHeader(options.solid);
    if (!sink.append(header.data(), header.size())) return PackResult::CannotWrite;

    if (info) info->clear();
    Packer packer{members, options, sink, {}};
    for (const PackMember& m : members) packer.bytesTotal += m.size();
    if (options.solid && options.level > 0) initFinder(packer.solid.codec.finder, options.level, packer.bytesTotal);

    for (size_t i = 0; i < members.size(); ++i) {
        PackedMemberInfo packed;
        if (PackResult r = packMember(packer, i, packed); r != PackResult::Ok) return r;
        if (info) info->push_back(packed);
        packer.bytesDone += members[i].size();
        if (options.progress) options.progress(i, packer.bytesDone, packer.bytesTotal);
    }
    return PackResult::Ok;
}

PackResult packArchive(const std::vector<PackMember>& members, const PackOptions& options,
                       std::vector<uint8_t>& archive, std::vector<PackedMemberInfo>* info)
{
    MemorySink sink(archive);
    return packArchive(members, options, sink, info);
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
