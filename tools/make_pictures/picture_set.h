#pragma once
// Draws every artwork and encodes the 44 pictures, in slot order.
#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

struct Picture {
    std::string name;  // member name, e.g. "dp_mirt_mask.jpg"
    double aspect;     // as the demo shows it
    RgbImage image;    // the pixels that were encoded
    std::vector<uint8_t> jpeg;
};

constexpr int PICTURE_QUALITY = 93;
// Masks are flat black and white: a higher quality keeps their edges free of ringing.
constexpr int MASK_QUALITY = 95;

std::vector<Picture> makePictures();

}  // namespace pictures
