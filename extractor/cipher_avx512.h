#pragma once
#include "extractor/cipher.h"

#include <cstddef>
#include <cstdint>

// True when this CPU runs the 512-bit byte permutes the vector path needs.
bool cipherAvx512Supported();

// Decrypts the whole blocks in place, size rounded down to a multiple of
// 16, with the cipher's tables and the running key given, which it moves
// past them. Only where cipherAvx512Supported().
void decryptBlocksAvx512(const Rar20Cipher& cipher, uint32_t runningKey[4], uint8_t* data, size_t size);
