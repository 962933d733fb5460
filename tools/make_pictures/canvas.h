#pragma once
// A drawing surface in picture units: the picture is 1 unit high and `aspect`
// units wide, whatever its pixel size, so that art drawn here looks undistorted
// once the demo stretches the texture over a quad of that aspect.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pictures {

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb hexColour(uint32_t rgb)
{
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}
constexpr Rgb mixColour(Rgb a, Rgb b, double t)
{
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

// Premultiplied ARGB word of a colour with alpha, channels clamped to 0..1.
inline uint32_t packPixel(Rgba c)
{
    auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    double a = std::clamp(c.alpha, 0.0, 1.0);
    return byte(a) << 24 | byte(c.colour.r * a) << 16 | byte(c.colour.g * a) << 8 | byte(c.colour.b * a);
}

inline uint32_t packPixel(Rgb c) { return packPixel(Rgba{c, 1.0}); }

// Sets every pixel from a colour function of the picture position (x from 0
// to aspect, y from 0 at the top to 1), replacing what was there. The function
// returns an Rgb (opaque) or an Rgba.
template <typename ColourAt>
void shadePixels(Canvas& canvas, ColourAt colourAt)
{
    uint32_t* pixels = canvas.pixels();
    const double unitsPerPixelX = canvas.aspect() / canvas.width();
    const double unitsPerPixelY = 1.0 / canvas.height();
    for (int row = 0; row < canvas.height(); ++row) {
        uint32_t* line = pixels + static_cast<long>(row) * canvas.wordsPerRow();
        const double y = (row + 0.5) * unitsPerPixelY;
        for (int column = 0; column < canvas.width(); ++column)
            line[column] = packPixel(colourAt((column + 0.5) * unitsPerPixelX, y));
    }
    canvas.pixelsChanged();
}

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

}  // namespace pictures
