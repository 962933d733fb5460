#pragma once
#include "extractor/packed_input.h"

#include <cstdint>
#include <cstring>

// Packed input in 8 KiB blocks, read most significant bit first. Later
// fills keep the last 32 bytes, so a reader near the end of a block goes on
// at the same byte of the moved tail.
constexpr uint32_t INPUT_BUFFER_SIZE = 8192;
constexpr uint32_t INPUT_CARRY = 32;
constexpr uint32_t INPUT_FILL = INPUT_BUFFER_SIZE - INPUT_CARRY;  // 8160: a multiple of 16
static_assert(INPUT_BUFFER_SIZE % 16 == 0 && INPUT_FILL % 16 == 0, "reads keep the cipher aligned");

// Refill thresholds: the most one step, one table-block head or one
// code-length symbol can consume stays inside the buffer after them.
constexpr uint32_t REFILL_AT_STEP = 8162;
constexpr uint32_t REFILL_AT_TABLE = 8167;
constexpr uint32_t REFILL_AT_LENGTH = 8187;

struct BitInput {
    uint8_t buffer[INPUT_BUFFER_SIZE];
    uint32_t pos;  // byte of the next bit
    uint32_t bit;  // 0..7, from the most significant bit
    uint32_t top;  // end of the valid bytes
    bool ended;    // the member's packed data is used up
};

inline uint32_t loadBigEndian32(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// The 16 bits at the reader: one 4-byte load away from the buffer's end;
// near it, bytes past the buffer read as zero, so no position, however
// damaged the input, reads outside it.
inline uint32_t peekBits(const BitInput& in)
{
    uint32_t p = in.pos;
    if (p <= INPUT_BUFFER_SIZE - 4) return (loadBigEndian32(in.buffer + p) << in.bit) >> 16;
    uint32_t b0 = p < INPUT_BUFFER_SIZE ? in.buffer[p] : 0;
    uint32_t b1 = p < INPUT_BUFFER_SIZE - 1 ? in.buffer[p + 1] : 0;
    uint32_t b2 = p < INPUT_BUFFER_SIZE - 2 ? in.buffer[p + 2] : 0;
    return ((b0 << 16 | b1 << 8 | b2) >> (8 - in.bit)) & 0xFFFF;
}

inline void skipBits(BitInput& in, uint32_t count)
{
    in.bit += count;
    in.pos += in.bit >> 3;
    in.bit &= 7;
}

// count 0..16; a field of 0 bits reads nothing.
inline uint32_t readBits(BitInput& in, uint32_t count)
{
    if (count == 0) return 0;
    uint32_t value = peekBits(in) >> (16 - count);
    skipBits(in, count);
    return value;
}

// True once the reader has consumed bits that were never read from the
// archive: the decoder stops there instead of decoding stale bytes.
inline bool inputOverrun(const BitInput& in) { return in.ended && in.pos >= in.top && (in.pos > in.top || in.bit > 0); }

// The reader as steps run it, far enough from the buffer's end that a
// refill is one 8-byte load: bits holds the unread bits left-aligned, count
// of them valid (the bits below them are the same bytes, loaded ahead).
// Refilled to at least 56 bits before each step, which reads at most 51, so
// a step never refills.
struct BitCursor {
    const uint8_t* buffer;
    const uint8_t* next;  // the first byte not yet counted in bits
    uint64_t bits;
    uint32_t count;
};
constexpr uint32_t CURSOR_BITS_AFTER_REFILL = 56;

inline uint64_t loadBigEndian64(const uint8_t* b)
{
    uint64_t value;
    memcpy(&value, b, sizeof value);
    return __builtin_bswap64(value);
}

// Loads the 8 bytes at next: the caller keeps next 8 bytes from the end.
inline void refillCursor(BitCursor& c)
{
    c.bits |= loadBigEndian64(c.next) >> c.count;
    c.next += (63 - c.count) >> 3;
    c.count |= CURSOR_BITS_AFTER_REFILL;
}

inline void skipBits(BitCursor& c, uint32_t count)
{
    c.bits <<= count;
    c.count -= count;
}

inline BitCursor cursorAt(const BitInput& in)
{
    BitCursor c = {in.buffer, in.buffer + in.pos, 0, 0};
    refillCursor(c);
    skipBits(c, in.bit);
    return c;
}

inline uint64_t cursorBitPos(const BitCursor& c) { return uint64_t(c.next - c.buffer) * 8 - c.count; }

inline void storeCursor(BitInput& in, const BitCursor& c)
{
    uint64_t bitPos = cursorBitPos(c);
    in.pos = uint32_t(bitPos >> 3);
    in.bit = uint32_t(bitPos & 7);
}

// Steps may go on while the cursor's next stays below this: its reader is
// then below byte end, where end is at most one past REFILL_AT_STEP.
inline const uint8_t* cursorLimit(const BitInput& in, uint32_t end)
{
    return in.buffer + end + (CURSOR_BITS_AFTER_REFILL / 8);
}
// A step starting at the last position the limit lets through loads its
// refill from within the buffer.
static_assert(REFILL_AT_STEP + 1 + CURSOR_BITS_AFTER_REFILL / 8 + 8 <= INPUT_BUFFER_SIZE);

inline uint32_t peekBits(const BitCursor& c) { return uint32_t(c.bits >> 48); }

// count 0..16; a field of 0 bits reads nothing.
inline uint32_t readBits(BitCursor& c, uint32_t count)
{
    uint32_t value = peekBits(c) >> (16 - count);
    skipBits(c, count);
    return value;
}

void fillInput(BitInput& in, PackedInput& packed);    // start of a member
void refillInput(BitInput& in, PackedInput& packed);  // keeps the 32-byte tail
