/*
 * Packs colours into premultiplied ARGB words and fills a canvas pixel by pixel from a colour
 * function sampled at pixel centres in picture units.
 */
#pragma once
// Template body of shadePixels (declared in canvas.h).
#include <algorithm>

inline uint32_t packPixel(Rgba c) {
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    // Alpha is clamped before the colour is multiplied by it. Red at alpha 0.5 packs to
    // 0x80800000, since 0.5 * 255 + 0.5 truncates to 128.
    double a = std::clamp(c.alpha, 0.0, 1.0);
    return byte(a) << 24 | byte(c.colour.r * a) << 16 | byte(c.colour.g * a) << 8 | byte(c.colour.b * a);
}

inline uint32_t packPixel(Rgb c) { return packPixel(Rgba{c, 1.0}); }

template <typename ColourAt>
void shadePixels(Canvas& canvas, ColourAt colourAt) {
    uint32_t* pixels = canvas.pixels();
    const double unitsPerPixelX = canvas.aspect() / canvas.width();
    const double unitsPerPixelY = 1.0 / canvas.height();
    for (int row = 0; row < canvas.height(); ++row) {
        uint32_t* line = pixels + static_cast<long>(row) * canvas.wordsPerRow();
        // The half-pixel offset samples pixel centres: row 0 of a 512-high canvas gets y = 0.5 /
        // 512.
        const double y = (row + 0.5) * unitsPerPixelY;
        for (int column = 0; column < canvas.width(); ++column)
            line[column] = packPixel(colourAt((column + 0.5) * unitsPerPixelX, y));
    }
    canvas.pixelsChanged();
}
