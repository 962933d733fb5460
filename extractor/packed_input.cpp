/*
 * Reads a member's packed bytes, never more than its remaining packed size, and decrypts them in
 * place with the shared cipher and the member's running key. A nonzero version below the cipher's
 * first version is only logged, and its bytes are returned as read.
 */
#include "extractor/packed_input.h"

#include "extractor/debug_log.h"
#include "extractor/rar20_format.h"

constexpr int FIRST_CIPHER_VERSION = MAX_UNPACK_VERSION;

size_t readPackedData(PackedInput& input, uint8_t* buffer, size_t count)
{
    if (count > input.packedRemaining) count = input.packedRemaining;
    if (count == 0 || !input.reader) return 0;
    size_t got = readBytes(*input.reader, buffer, count);
    input.packedRemaining -= uint32_t(got);
    if (input.encryptionVersion == 0) return got;
    if (input.encryptionVersion < FIRST_CIPHER_VERSION) {
        EXTRACTOR_LOG("Old Crypt() not supported!");
        return got;
    }
    input.cipher->decryptBlocks(input.key, buffer, got);
    return got;
}
