#include "extractor/bit_input.h"

#include <cstring>

namespace {

// Bytes beyond the valid ones are zero, so a damaged stream decodes the same
// way every time.
void readInto(BitInput& in, PackedInput& packed, uint32_t offset)
{
    uint32_t wanted = INPUT_BUFFER_SIZE - offset;
    uint32_t got = uint32_t(readPackedData(packed, in.buffer + offset, wanted));
    in.top = offset + got;
    in.ended = got < wanted;
    memset(in.buffer + in.top, 0, INPUT_BUFFER_SIZE - in.top);
}

}  // namespace

void fillInput(BitInput& in, PackedInput& packed)
{
    in.pos = 0;
    in.bit = 0;
    readInto(in, packed, 0);
}

void refillInput(BitInput& in, PackedInput& packed)
{
    memmove(in.buffer, in.buffer + INPUT_FILL, INPUT_CARRY);
    in.pos = in.pos >= INPUT_FILL ? in.pos - INPUT_FILL : 0;
    if (!in.ended) {
        readInto(in, packed, INPUT_CARRY);
        return;
    }
    in.top = in.top > INPUT_FILL ? in.top - INPUT_FILL : 0;
    memset(in.buffer + in.top, 0, INPUT_BUFFER_SIZE - in.top);
}
