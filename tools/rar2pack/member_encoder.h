#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "decoder_model.h"
#include "match_finder.h"
#include "rar2pack/archive_writer.h"

namespace rar2pack {

// Everything that carries from one member to the next in a solid stream.
struct CodecState {
    EncoderState decoder;
    MatchFinder finder;
};

struct EncodedMember {
    std::vector<uint8_t> packed;
    bool usesMultimedia = false;
};

// Packs history[start, end) as one member's stream. Earlier bytes of
// `history` are the solid predecessors the stream may refer to (none for a
// member that does not continue a stream; its codec state is reset first).
// When `moreFollow`, the stream ends so that the decoder's look-ahead after
// the last byte leaves the tables alone for the next member.
// On return `codec` describes the decoder after this member.
EncodedMember encodeMember(std::span<const uint8_t> history, uint32_t start, uint32_t end, CodecState& codec, int level,
                           MultimediaMode multimedia, bool continuation, bool moreFollow);

}  // namespace rar2pack
