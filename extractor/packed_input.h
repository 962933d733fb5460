#pragma once
#include "extractor/archive_reader.h"
#include "extractor/cipher.h"

#include <cstddef>
#include <cstdint>

// The packed bytes of the member being processed, read from the archive and
// decrypted on the way in. Never reads past the member's packed size, so the
// next block header is never consumed.
struct PackedInput {
    ArchiveReader* reader;
    uint32_t packedRemaining;
    int encryptionVersion;      // 0: plain; otherwise the member's unpack version
    const Rar20Cipher* cipher;  // as keyed from the password, shared by every member
    uint32_t key[4];            // the member's running key, from cipher's
};

// Returns the number of bytes placed in buffer (0 when nothing is left).
// Whole 16-byte blocks are decrypted; callers keep to multiples of 16 so the
// cipher stays aligned with the packed data.
size_t readPackedData(PackedInput& input, uint8_t* buffer, size_t count);
