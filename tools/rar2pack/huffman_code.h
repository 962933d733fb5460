#pragma once
#include <cstdint>
#include <span>

namespace rar2pack {

// Code lengths of a Huffman code for the given symbol counts, none longer
// than maxLength. Unused symbols get 0; a lone used symbol gets 1.
void buildCodeLengths(std::span<const uint32_t> counts, int maxLength, std::span<uint8_t> lengths);

// Canonical codes for the lengths: shorter codes first, equal lengths in
// symbol order -- the order the decoder rebuilds them in.
void buildCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes);

// Bits needed to code the counts with the lengths (extra bits not included).
uint64_t codedBits(std::span<const uint32_t> counts, std::span<const uint8_t> lengths);

}  // namespace rar2pack
