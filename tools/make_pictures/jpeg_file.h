#pragma once
// Baseline JPEG with pinned settings: full-resolution chroma, integer DCT,
// optimised Huffman tables, so the same pixels give the same bytes.
#include "canvas.h"

#include <cstdint>
#include <vector>

namespace pictures {

std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality);

}  // namespace pictures
