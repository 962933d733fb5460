/*
 * Edits a sound JPEG's bytes to build hostile ones: markerAt finds the first 0xFF-code pair by a
 * plain byte search from the start, and the other two use it to locate the frame header and the
 * first scan.
 */
#include "jpeg_crafting.h"

#include <stdexcept>

size_t markerAt(const std::vector<unsigned char>& jpeg, unsigned char code)
{
    for (size_t at = 0; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == code) return at;
    throw std::runtime_error("no such marker");
}

std::vector<unsigned char> withDeclaredSize(std::vector<unsigned char> jpeg, int width, int height)
{
    // After the marker: length (2), precision (1), height (2), width (2).
    const size_t frame = markerAt(jpeg, 0xC0) + 2;
    // Sizes are written big-endian: a height of 65500 (0xFFDC) becomes bytes 0xFF then 0xDC.
    jpeg[frame + 3] = static_cast<unsigned char>(height >> 8);
    jpeg[frame + 4] = static_cast<unsigned char>(height);
    jpeg[frame + 5] = static_cast<unsigned char>(width >> 8);
    jpeg[frame + 6] = static_cast<unsigned char>(width);
    return jpeg;
}

std::vector<unsigned char> withScans(const std::vector<unsigned char>& jpeg, int scans)
{
    const size_t scan = markerAt(jpeg, 0xDA);
    // Assumes the file ends with the two-byte end marker; with scans of 1 or less the output
    // equals the input.
    const size_t end = jpeg.size() - 2;  // the end-of-image marker
    std::vector<unsigned char> out(jpeg.begin(), jpeg.begin() + long(end));
    for (int k = 1; k < scans; ++k) out.insert(out.end(), jpeg.begin() + long(scan), jpeg.begin() + long(end));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}
