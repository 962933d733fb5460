#include "extractor/crc32.h"

#include <libdeflate.h>

// libdeflate continues the usual, inverted CRC-32; this one runs uninverted.
uint32_t crcUpdate(uint32_t crc, const void* data, size_t size) { return ~crc32Update(~crc, data, size); }

uint32_t crc32Update(uint32_t crc, const void* data, size_t size) { return libdeflate_crc32(crc, data, size); }
