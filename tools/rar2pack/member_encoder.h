#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "decoder_model.h"
#include "match_finder.h"
#include "rar2pack/archive_writer.h"

namespace rar2pack {

// Everything that carries from one member to the next in a solid stream,
// and from one piece of a member to the next.
struct CodecState {
    EncoderState decoder;
    MatchFinder finder;
    // The unfinished last byte of a piece's stream, which the next piece goes on with.
    uint64_t pendingBits = 0;
    int pendingCount = 0;
};

// How the stream stands after the bytes being coded.
enum class StreamEnd {
    Member,            // the member ends, and with it the stream
    MemberBeforeMore,  // the member ends, and the next member of a solid stream continues it
    Piece,             // the member goes on with its next piece: nothing is closed
};

struct EncodedMember {
    std::vector<uint8_t> packed;
    bool usesMultimedia = false;
};

// Packs history[start, end) as one member's stream. Earlier bytes of
// `history` are the solid predecessors the stream may refer to (none for a
// member that does not continue a stream; its codec state is reset first).
// Before another member of a solid stream, the stream ends so that the
// decoder's look-ahead after the last byte leaves the tables alone for it.
// On return `codec` describes the decoder after these bytes.
EncodedMember encodeMember(std::span<const uint8_t> history, uint32_t start, uint32_t end, CodecState& codec, int level,
                           MultimediaMode multimedia, bool continuation, StreamEnd streamEnd);

}  // namespace rar2pack
