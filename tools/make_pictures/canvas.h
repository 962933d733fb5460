#pragma once
// A drawing surface in picture units: the picture is 1 unit high and `aspect`
// units wide, whatever its pixel size, so that art drawn here looks undistorted
// once the demo stretches the texture over a quad of that aspect.
#include <cairo.h>

#include <cstdint>
#include <vector>

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb hexColour(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
constexpr Rgb mixColour(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
constexpr Rgb scaleColour(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }

struct Rgba {
    Rgb colour;
    double alpha;
};

class Canvas {
public:
    Canvas(int width, int height, double aspect);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    double aspect() const { return aspect_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Premultiplied ARGB words, row by row from the top; call `pixelsChanged`
    // after writing them so Cairo sees the change.
    uint32_t* pixels();
    int wordsPerRow() const;
    void pixelsChanged();

private:
    int width_;
    int height_;
    double aspect_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Sets every pixel from a colour function of the picture position (x from 0
// to aspect, y from 0 at the top to 1), replacing what was there.
template <typename ColourAt>
void shadePixels(Canvas& canvas, ColourAt colourAt);

// Blurs the whole canvas (alpha too) with a Gaussian-like kernel of the given
// radius in picture units.
void blurCanvas(Canvas& canvas, double radius);

// Softens edges by one pixel, so hard mask outlines survive JPEG cleanly.
void featherCanvas(Canvas& canvas);

// Adds the canvas `from` (same pixel size) onto `to`, scaled by `strength`.
void addCanvas(Canvas& to, const Canvas& from, double strength);

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
};

// The canvas composited over black: what the demo adds in its masked mode.
RgbImage premultipliedImage(Canvas& canvas);
// White where the canvas is transparent, black where it is opaque.
RgbImage maskImage(Canvas& canvas);

// An opaque Cairo surface holding the image; the caller destroys it.
cairo_surface_t* createSurface(const RgbImage& image);

#include "canvas_shade.h"
