#pragma once
#include "extractor/cipher.h"

#include <cstddef>
#include <cstdint>

// True when this CPU runs the 512-bit byte permutes the vector path needs.
bool cipherAvx512Supported();

// Decrypts groups of 16 whole blocks in place, as many as fit in size, and
// moves the cipher's key past them; returns the bytes done (a multiple of
// 256). Only where cipherAvx512Supported().
size_t decryptGroupsAvx512(Rar20Cipher& cipher, uint8_t* data, size_t size);
