/*
 * Wraps a Cairo ARGB32 image surface and its context, scaled so that one unit is the picture
 * height, and adds pixel filters and conversions on top of it. Drawing goes through `cr()`. Direct
 * pixel access goes through `pixels()`, which flushes Cairo first, and must be followed by
 * `pixelsChanged()` so Cairo rereads the memory. The blurs run in-place box passes over rows and
 * then columns. `addCanvas` composites one canvas onto another additively, and the converters turn
 * a canvas into packed RGB bytes and those bytes back into an opaque surface.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace pictures {

Canvas::Canvas(int width, int height, double aspect)
    : width_(width),
      height_(height),
      aspect_(aspect),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_))
{
    // Width 1024, height 512 and aspect 2 give 512 pixels a unit on both axes, so x from 0 to 2
    // and y from 0 to 1 cover the surface.
    cairo_scale(cr_, width / aspect, height);
    // Unhinted outlines: glyph shapes must not depend on the pixel grid, which
    // the demo stretches anyway.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    // Cairo copies the options into the context, so the local object can be destroyed straight
    // away.
    cairo_font_options_destroy(options);
}

Canvas::~Canvas()
{
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

uint32_t* Canvas::pixels()
{
    // Flushing makes pending Cairo drawing reach the memory before the caller reads or overwrites
    // it.
    cairo_surface_flush(surface_);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
}

// The stride is in bytes and may exceed width * 4, so all row indexing uses this word pitch rather
// than the width.
int Canvas::wordsPerRow() const { return cairo_image_surface_get_stride(surface_) / 4; }

void Canvas::pixelsChanged() { cairo_surface_mark_dirty(surface_); }

namespace {

// One box-filter pass over `count` words spaced `step` apart; the edge pixels
// repeat beyond the ends.
void boxPass(uint32_t* first, int count, long step, int radius, std::vector<uint32_t>& line)
{
    // A padded copy, needed because the output overwrites its own input. With count 5 and radius 2
    // the source indices are 0,0,0,1,2,3,4,4,4.
    line.resize(count + 2 * radius);
    for (int i = 0; i < static_cast<int>(line.size()); ++i)
        line[i] = first[std::clamp(i - radius, 0, count - 1) * step];
    const uint32_t window = 2 * radius + 1;
    auto channel = [](uint32_t word, int c) { return (word >> (8 * c)) & 255u; };
    uint32_t sums[4] = {};
    // Primes the running sums with the first 2 * radius entries, so the first step only has to add
    // one more.
    for (int i = 0; i < 2 * radius; ++i)
        for (int c = 0; c < 4; ++c) sums[c] += channel(line[i], c);
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            // After this add the sum covers line[i .. i + 2 * radius], a window centred on output
            // pixel i. At most 255 * window, it fits easily in 32 bits.
            sums[c] += channel(line[i + 2 * radius], c);
            // Rounded division. Averaging premultiplied channels keeps every colour channel no
            // larger than alpha.
            out |= ((sums[c] + window / 2) / window) << (8 * c);
            // Drops the leftmost entry so the window slides one step for the next pixel.
            sums[c] -= channel(line[i], c);
        }
        first[i * step] = out;
    }
}

void boxBlur(Canvas& canvas, int radiusX, int radiusY, int passes)
{
    // The pointer is taken once and the words are edited in place by every pass. The single
    // `pixelsChanged` at the end tells Cairo about all of them.
    uint32_t* pixels = canvas.pixels();
    const long stride = canvas.wordsPerRow();
    std::vector<uint32_t> line;
    for (int pass = 0; pass < passes; ++pass) {
        if (radiusX > 0)
            for (int row = 0; row < canvas.height(); ++row)
                boxPass(pixels + row * stride, canvas.width(), 1, radiusX, line);
        if (radiusY > 0)
            for (int column = 0; column < canvas.width(); ++column)
                boxPass(pixels + column, canvas.height(), stride, radiusY, line);
    }
    canvas.pixelsChanged();
}

}  // namespace

void blurCanvas(Canvas& canvas, double radius)
{
    // Three box passes approach a Gaussian; each pass spreads by about a third.
    const double pixelsX = radius * canvas.width() / canvas.aspect() / 1.7;
    // Pixels a unit times the radius, shrunk by 1.7 for the three passes. A radius of 0.05 on a
    // 512-high canvas gives lround(15.06) = 15 pixels. An axis that rounds to 0 is skipped by
    // `boxBlur`.
    const double pixelsY = radius * canvas.height() / 1.7;
    boxBlur(canvas, static_cast<int>(std::lround(pixelsX)), static_cast<int>(std::lround(pixelsY)), 3);
}

// One pass of radius 1 on each axis makes every pixel the mean of its 3x3 neighbourhood, with
// edges repeated.
void featherCanvas(Canvas& canvas) { boxBlur(canvas, 1, 1, 1); }

void addCanvas(Canvas& to, const Canvas& from, double strength)
{
    cairo_t* cr = to.cr();
    cairo_save(cr);
    // The identity matrix puts the source's pixel origin at the destination's pixel origin,
    // ignoring the unit scale set in the constructor.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, from.surface(), 0, 0);
    // ADD sums premultiplied values, saturating at full, and the paint alpha scales the source by
    // `strength`. The restore brings back the operator and matrix.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint_with_alpha(cr, strength);
    cairo_restore(cr);
}

namespace {

template <typename ToRgb>
RgbImage convert(Canvas& canvas, ToRgb toRgb)
{
    // Rows run from the top, and `toRgb` appends exactly 3 bytes a pixel, matching the reserve.
    RgbImage image{canvas.width(), canvas.height(), {}};
    image.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
    const uint32_t* pixels = canvas.pixels();
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column)
            toRgb(pixels[static_cast<long>(row) * canvas.wordsPerRow() + column], image.rgb);
    return image;
}

}  // namespace

RgbImage premultipliedImage(Canvas& canvas)
{
    return convert(canvas, [](uint32_t p, std::vector<uint8_t>& out) {
        // A premultiplied word's colour bytes already equal the colour composited over black, so
        // alpha is dropped without dividing.
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
    });
}

RgbImage maskImage(Canvas& canvas)
{
    return convert(canvas, [](uint32_t p, std::vector<uint8_t>& out) {
        // Alpha 0 gives 255 (white) and alpha 255 gives 0 (black).
        const uint8_t clear = static_cast<uint8_t>(255 - (p >> 24));
        out.insert(out.end(), {clear, clear, clear});
    });
}

cairo_surface_t* createSurface(const RgbImage& image)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    auto* words = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column) {
            const uint8_t* p = &image.rgb[(static_cast<size_t>(row) * image.width + column) * 3];
            // RGB24 ignores the top byte, but it is set to 0xFF anyway. Source rows are packed at
            // width * 3 bytes, and destination rows use the surface's own pitch.
            words[row * stride + column] = 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
        }
    // The surface was written directly, so Cairo must be told before it samples it.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace pictures
