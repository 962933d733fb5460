/*
 * Writes RAR 2.0 archives and compressed streams bit by bit for the tests. BitWriter packs values
 * most significant bit first. The table writers emit the block's leading flag bits and its code
 * lengths, and because every length within each table is equal, the symbol writers can send each
 * symbol's number as its code. storedMember and compressedMember fill a MemberBlock, and
 * encryptMember can pad and encrypt its packed bytes. buildArchive then lays out the prefix, the
 * marker, the main header and, for each block, its header followed by its packed bytes, computing
 * each block header's CRC as it goes.
 */
#include "rar_builder.h"

#include "extractor/cipher.h"
#include "extractor/crc32.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Length slots: a slot covers base + offset up to base + offset + 2^bits - 1. The offset is 3 for
// long matches, giving lengths 3 to 258, and 2 for recent matches.
constexpr uint32_t LENGTH_BASE[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                      24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr uint32_t LENGTH_BITS[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                      2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// Short-match distances start at base + 1, so the eight slots together cover distances 1 to 256.
constexpr uint32_t SHORT_BASE[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr uint32_t SHORT_BITS[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Codes 0-3 carry no extra bits; after that, each pair of codes adds one bit, up to 16 bits from
// code 34 onwards.
uint32_t distBits(uint32_t code) { return code < 4 ? 0 : code < 34 ? (code - 2) / 2 : 16; }
// Adds up the ranges of all lower codes: code 4 has base 4, code 6 base 8, code 24 base 4096 and
// code 25 base 6144.
uint32_t distBase(uint32_t code)
{
    uint32_t base = 0;
    for (uint32_t c = 0; c < code; ++c) base += 1u << distBits(c);
    return base;
}

// Little-endian, which is how every header field is written.
void put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putLengthCodes(BitWriter& w)
{
    for (int i = 0; i < 19; ++i) w.put(5, 4);
}

void putLengths(BitWriter& w, const uint8_t* lengths, const uint8_t* previous, uint32_t count)
{
    // Each length goes out as (length - previous) mod 16 in 5 bits, which under the uniform
    // code-length codes is the symbol itself. With no previous table, the value sent is the
    // length.
    for (uint32_t i = 0; i < count; ++i) w.put((lengths[i] - (previous ? previous[i] : 0)) & 15, 5);
}

// Code c of a base/bits table with base[c] + offset <= value.
uint32_t findCode(const uint32_t* base, const uint32_t* bits, uint32_t n, uint32_t value, uint32_t offset)
{
    // Linear search in which the first slot holding value wins; if none matches it throws, e.g.
    // for a short distance of 0 or above 256.
    for (uint32_t c = 0; c < n; ++c)
        if (value >= base[c] + offset && value < base[c] + offset + (1u << bits[c])) return c;
    throw std::invalid_argument("value out of range");
}

}  // namespace

void BitWriter::put(uint32_t value, uint32_t count)
{
    // Walks value's bits from count - 1 down to 0, opening a zero byte whenever bitCount is a
    // multiple of 8; put(5, 3) on an empty writer gives the single byte 0xA0, and count 0 writes
    // nothing.
    for (uint32_t i = count; i-- > 0;) {
        if (bitCount % 8 == 0) bytes.push_back(0);
        if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> (bitCount % 8));
        ++bitCount;
    }
}

void putLzTable(BitWriter& w, const uint8_t* lengths, const uint8_t* previous)
{
    // First bit 0 marks an LZ block (putUniformAudioTable writes 1 here); the second says whether
    // the lengths are deltas against the previous ones.
    w.put(0, 1);
    w.put(previous ? 1 : 0, 1);
    putLengthCodes(w);
    putLengths(w, lengths, previous, 374);
}

void putUniformLzTable(BitWriter& w, bool keepPrevious)
{
    uint8_t lengths[374];
    // There are 298 main symbols at 9 bits, 48 distance symbols at 6 bits and 28 recent-length
    // symbols at 5 bits. Each group fits its own code space (298 of 512, 48 of 64, 28 of 32), so
    // the codes are the symbol numbers in order.
    for (int i = 0; i < 374; ++i) lengths[i] = i < 298 ? 9 : i < 346 ? 6 : 5;
    // Passing the same array as previous makes every delta 0.
    putLzTable(w, lengths, keepPrevious ? lengths : nullptr);
}

void putUniformAudioTable(BitWriter& w, uint32_t channels, bool keepPrevious)
{
    w.put(1, 1);
    w.put(keepPrevious ? 1 : 0, 1);
    // The channel count, 1 to 4, is stored minus one in 2 bits.
    w.put(channels - 1, 2);
    putLengthCodes(w);
    // 257 lengths per channel: 9 each, or delta 0 when the previous lengths are kept.
    for (uint32_t i = 0; i < channels * 257; ++i) w.put(keepPrevious ? 0 : 9, 5);
}

void putLiteral(BitWriter& w, uint8_t byte) { w.put(byte, 9); }

void putLongMatch(BitWriter& w, uint32_t length, uint32_t distance)
{
    // Takes off the one-each bonuses for distances of at least 0x2000 and 0x40000, so callers give
    // the final length.
    length -= (distance >= 0x40000) + (distance >= 0x2000);
    uint32_t lc = findCode(LENGTH_BASE, LENGTH_BITS, 28, length, 3);
    w.put(270 + lc, 9);
    w.put(length - LENGTH_BASE[lc] - 3, LENGTH_BITS[lc]);
    uint32_t dc = 0;
    while (dc + 1 < 48 && distBase(dc + 1) + 1 <= distance) ++dc;
    w.put(dc, 6);
    w.put(distance - distBase(dc) - 1, distBits(dc));
}

void putShortMatch(BitWriter& w, uint32_t distance)
{
    // Example: distance 10 falls in slot 2 (9 to 16), giving symbol 263 and then 1 in 3 bits.
    uint32_t c = findCode(SHORT_BASE, SHORT_BITS, 8, distance, 1);
    w.put(261 + c, 9);
    w.put(distance - SHORT_BASE[c] - 1, SHORT_BITS[c]);
}

void putRepeatLast(BitWriter& w) { w.put(256, 9); }

void putRecentMatch(BitWriter& w, uint32_t age, uint32_t baseLength)
{
    w.put(257 + age, 9);
    // Recent-match lengths use offset 2 and are sent as a 5-bit slot followed by its extra bits.
    uint32_t c = findCode(LENGTH_BASE, LENGTH_BITS, 28, baseLength, 2);
    w.put(c, 5);
    w.put(baseLength - LENGTH_BASE[c] - 2, LENGTH_BITS[c]);
}

void putNewTable(BitWriter& w) { w.put(269, 9); }

void putAudioSymbol(BitWriter& w, uint32_t symbol) { w.put(symbol, 9); }

uint32_t crcOf(const Bytes& data) { return crc32Of(data.data(), data.size()); }

MemberBlock storedMember(const std::string& name, const Bytes& data)
{
    MemberBlock m;
    m.name = name;
    m.packed = data;
    m.unpackedSize = uint32_t(data.size());
    m.fileCrc = crcOf(data);
    m.method = 0x30;
    return m;
}

MemberBlock compressedMember(const std::string& name, const Bytes& stream, const Bytes& expected)
{
    MemberBlock m;
    m.name = name;
    m.packed = stream;
    m.unpackedSize = uint32_t(expected.size());
    m.fileCrc = crcOf(expected);
    return m;
}

void encryptMember(MemberBlock& member, const char* password)
{
    Rar20Cipher cipher;
    cipher.setPassword(password);
    // Rounds up to a multiple of 16 with zero bytes, so 6 packed bytes become 16. The header's
    // packed size then includes the padding, while the unpacked size and file CRC are left alone.
    member.packed.resize((member.packed.size() + 15) / 16 * 16, 0);
    for (size_t i = 0; i < member.packed.size(); i += 16) cipher.encryptBlock(member.packed.data() + i);
    member.flags |= 0x04;
}

Bytes buildArchive(const ArchiveLayout& layout)
{
    Bytes out = layout.prefix;
    out.insert(out.end(), layout.marker.begin(), layout.marker.end());
    Bytes main;
    // The main header's CRC field is left 0.
    put16(main, 0);
    main.push_back(0x73);
    put16(main, layout.mainFlags);
    put16(main, layout.mainHeaderSize);
    put16(main, 0);
    put32(main, 0);
    // Pads with zeros when mainHeaderSize is above 13; a smaller value changes only the size
    // field, and the 13 bytes are still written.
    main.resize(std::max<size_t>(main.size(), layout.mainHeaderSize), 0);
    out.insert(out.end(), main.begin(), main.end());

    for (const MemberBlock& m : layout.blocks) {
        // The override changes only the recorded name length; the name bytes written are always
        // the real name.
        size_t nameSize = m.nameSizeOverride >= 0 ? size_t(m.nameSizeOverride) : m.name.size();
        Bytes h;
        put16(h, 0);
        h.push_back(m.type);
        put16(h, m.flags);
        // The size counts the 32 fixed bytes, the name and afterName, but not the packed data that
        // follows.
        put16(h, uint32_t(32 + m.name.size() + m.afterName.size()));
        put32(h, uint32_t(m.packed.size()));
        put32(h, m.unpackedSize);
        h.push_back(0);
        put32(h, m.fileCrc);
        put32(h, 0);
        h.push_back(m.unpackVersion);
        h.push_back(m.method);
        put16(h, uint32_t(nameSize));
        put32(h, 0x20);
        h.insert(h.end(), m.name.begin(), m.name.end());
        // The CRC covers the header from byte 2 through the name (30 fixed bytes plus the name)
        // but not afterName, and keeps only its low 16 bits.
        uint32_t crc = crc32Of(h.data() + 2, 30 + m.name.size()) & 0xFFFF;
        // XORing any nonzero value leaves a header CRC that no longer matches.
        if (m.breakHeaderCrc) crc ^= 0x5A5A;
        h[0] = uint8_t(crc);
        h[1] = uint8_t(crc >> 8);
        h.insert(h.end(), m.afterName.begin(), m.afterName.end());
        out.insert(out.end(), h.begin(), h.end());
        out.insert(out.end(), m.packed.begin(), m.packed.end());
    }
    return out;
}

Bytes readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes literalStream(const std::string& s)
{
    BitWriter w;
    putUniformLzTable(w);
    for (char c : s) putLiteral(w, uint8_t(c));
    return w.finish();
}
