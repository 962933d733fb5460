#pragma once
#include "extractor/packed_input.h"

#include <cstdint>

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

// The reader's position as one bit count, held in a local while steps run
// far enough from the buffer's end that every peek is a single load: the
// caller keeps the position below REFILL_AT_STEP + 1 before each step, and
// a step reads under 8 bytes.
struct BitCursor {
    const uint8_t* bytes;
    uint32_t bitPos;
};
static_assert(REFILL_AT_STEP + 8 + 4 <= INPUT_BUFFER_SIZE, "a step's peeks stay inside the buffer");

inline BitCursor cursorAt(const BitInput& in) { return {in.buffer, in.pos * 8 + in.bit}; }

inline void storeCursor(BitInput& in, const BitCursor& c)
{
    in.pos = c.bitPos >> 3;
    in.bit = c.bitPos & 7;
}

inline uint32_t cursorByte(const BitCursor& c) { return c.bitPos >> 3; }

inline uint32_t peekBits(const BitCursor& c)
{
    return (loadBigEndian32(c.bytes + (c.bitPos >> 3)) << (c.bitPos & 7)) >> 16;
}

inline void skipBits(BitCursor& c, uint32_t count) { c.bitPos += count; }

// count 0..16; a field of 0 bits reads nothing.
inline uint32_t readBits(BitCursor& c, uint32_t count)
{
    uint32_t value = peekBits(c) >> (16 - count);
    skipBits(c, count);
    return value;
}

void fillInput(BitInput& in, PackedInput& packed);    // start of a member
void refillInput(BitInput& in, PackedInput& packed);  // keeps the 32-byte tail
