#include "extractor/extractor.h"

#include <cstddef>

// Placeholder until the decoder lands: yields nothing, as a missing member would.
int extractMember(unsigned char** outBuffer, uint32_t* outSize, const char*, const char*, const char*)
{
    *outBuffer = nullptr;
    *outSize = 0;
    return 0;
}
