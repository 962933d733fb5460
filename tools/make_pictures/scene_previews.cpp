/*
 * Composes rough previews of scenes from the pictures' pixels: each compose function clears the
 * view, then stacks pictures by slot with cairo blend operators. place maps one picture onto a
 * quad given by its centre and half sizes, flipping it so that image rows run down while the
 * view's y runs up. placeMasked pairs a picture with the mask in the next slot. SCENE_PREVIEWS
 * pairs each compose function with a title.
 */
#include "scene_previews.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

void clear(cairo_t* cr, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
}

// Draws picture `slot` on the quad centred at (x, y) with the given half sizes.
void place(cairo_t* cr, const std::vector<Picture>& pictures, int slot, double x, double y, double halfWidth,
           double halfHeight, cairo_operator_t op, double alpha = 1)
{
    const RgbImage& image = pictures[slot].image;
    cairo_surface_t* surface = createSurface(image);
    cairo_save(cr);
    // The quad's top-left corner is (x − halfWidth, y + halfHeight) because y runs up; the
    // negative y scale then sends pixel rows downwards. For example, a 1024-pixel-wide picture on
    // a half width of 4/3 gets 8/3 ÷ 1024 ≈ 0.0026 units per pixel.
    cairo_translate(cr, x - halfWidth, y + halfHeight);
    cairo_scale(cr, 2 * halfWidth / image.width, -2 * halfHeight / image.height);
    // Confines the paint to the quad, since cairo_paint would otherwise cover the whole clip area.
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// The masked mode: multiply by the mask, add the image.
void placeMasked(cairo_t* cr, const std::vector<Picture>& pictures, int slot, double x, double y, double halfWidth,
                 double halfHeight)
{
    // The mask must go first: multiplying keeps the background where the mask is white and clears
    // it where black, then the premultiplied image is added on top. With background 0.5, mask 0.2
    // and image 0.6 the result is 0.5 × 0.2 + 0.6 = 0.7.
    place(cr, pictures, slot + 1, x, y, halfWidth, halfHeight, CAIRO_OPERATOR_MULTIPLY);
    place(cr, pictures, slot, x, y, halfWidth, halfHeight, CAIRO_OPERATOR_ADD);
}

void multiplyRectangle(cairo_t* cr, double x0, double y0, double x1, double y1, double r, double g, double b)
{
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_fill(cr);
    cairo_restore(cr);
}

constexpr double VIEW_HALF_WIDTH = 4.0 / 3;

void composeOpening(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0, 0, 0);
    place(cr, pictures, 1, 0, 0, VIEW_HALF_WIDTH, 1, CAIRO_OPERATOR_OVER);
}

// Phase 5 of scene A: the band squared, inverted, with sparks on it.
void composeBand(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 1, 1, 1);
    // Multiplying the white canvas by picture 6 twice leaves its values squared inside the 3 by
    // 0.5 quad, so 0.5 becomes 0.25; outside the quad the canvas stays white.
    place(cr, pictures, 6, 0, 0, 1.5, 0.25, CAIRO_OPERATOR_MULTIPLY);
    place(cr, pictures, 6, 0, 0, 1.5, 0.25, CAIRO_OPERATOR_MULTIPLY);
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // DIFFERENCE with opaque white turns each value v into 1 − v: the squared 0.25 becomes 0.75,
    // and the white surround becomes black.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_paint(cr);
    cairo_restore(cr);
    for (int i = 0; i < 300; ++i) {
        // A fixed scatter from sines of the index, inside ±1.2 by ±0.9; spark 0 lands on the
        // origin. Each spark is picture 7 added at 35 % strength on a 0.05-unit square.
        const double x = std::sin(i * 12.9898) * 1.2, y = std::sin(i * 78.233) * 0.9;
        place(cr, pictures, 7, x, y, 0.025, 0.025, CAIRO_OPERATOR_ADD, 0.35);
    }
}

void composeTunnel(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0.553, 0.776, 0.247);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0, 0.368, 0.125, 0.4);
    for (int ring = 1; ring < 6; ++ring) {
        // Five rings centred at (0.1, 0) with radius 1.6 / ring and width 0.12 / ring: radii 1.6,
        // 0.8, 0.53, 0.4 and 0.32, the inner ones thinner.
        cairo_set_line_width(cr, 0.12 / ring);
        cairo_arc(cr, 0.1, 0, 1.6 / ring, 0, 2 * std::numbers::pi);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    placeMasked(cr, pictures, 8, 0, 0, VIEW_HALF_WIDTH, 1);
}

void composeSilk(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0.051, 0, 0.178);
    place(cr, pictures, 10, 0, 0.1, 1.5333333, 1.2, CAIRO_OPERATOR_OVER);
    multiplyRectangle(cr, -0.9, -0.8, 0.9, 0.8, 0.55, 0.55, 0.55);  // where the cube lattice darkens it
    placeMasked(cr, pictures, 11, 0, -0.7, VIEW_HALF_WIDTH, 0.18779343);
}

void composeCredits(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0.619, 0, 0.223);
    // Between beats the backdrop multiplies the crimson by one minus itself.
    cairo_push_group(cr);
    clear(cr, 1, 1, 1);
    place(cr, pictures, 13, 0, 0, VIEW_HALF_WIDTH, 1, CAIRO_OPERATOR_DIFFERENCE);
    // The group holds white minus picture 13, that is 1 − v; multiplying by it scales the crimson,
    // so a value of 0.25 takes red 0.619 to about 0.464.
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_restore(cr);
    placeMasked(cr, pictures, 14, 0, 0, VIEW_HALF_WIDTH, 1);
    cairo_save(cr);
    cairo_rectangle(cr, -0.9, 0.57, 2.3, 0.3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_rectangle(cr, -0.9, 0.61, 2.3, 0.02);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
    // Centre = left edge + half width, so picture 17 starts at x = −0.9, flush with the dark band.
    place(cr, pictures, 17, -0.9 + 0.41333, 0.73, 0.41333, 0.1, CAIRO_OPERATOR_ADD);
    placeMasked(cr, pictures, 23, -0.29, 0.21, 0.4, 0.4);
    placeMasked(cr, pictures, 25, 0.01, -0.19, 0.4, 0.4);
}

void composeGreetings(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0.698, 0.851, 0.851);
    const double flakes[][2] = {{-1.1, 0.5}, {-0.6, -0.3}, {0.2, 0.6}, {0.7, -0.1}, {1.1, 0.3}, {-0.2, -0.6}};
    for (const auto& flake : flakes) placeMasked(cr, pictures, 30, flake[0], flake[1], 0.15, 0.15);
    placeMasked(cr, pictures, 32, 0.05, 0, 1.4333333, 1);
    place(cr, pictures, 34, -0.9, 0.85, 0.4, 0.05, CAIRO_OPERATOR_OVER);
    // Centred at 6.7 − 5.0 = 1.7 with half width 6.72, the strip runs from x −5.02 to 8.42; only
    // the part inside the view shows.
    place(cr, pictures, 35, 6.7 - 5.0, -0.865, 6.72, 0.1, CAIRO_OPERATOR_OVER);
    // The tint band: light green at the right to dark green at the left.
    cairo_save(cr);
    cairo_pattern_t* tint = cairo_pattern_create_linear(2, 0, -2, 0);
    cairo_pattern_add_color_stop_rgb(tint, 0, 0.553, 0.776, 0.247);
    cairo_pattern_add_color_stop_rgb(tint, 1, 0, 0.268, 0.025);
    cairo_rectangle(cr, -2, -0.965, 4, 0.2);
    cairo_set_source(cr, tint);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_fill(cr);
    cairo_pattern_destroy(tint);
    cairo_restore(cr);
}

void composeMeadow(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0.603, 0.792, 0.482);
    place(cr, pictures, 41, 0, 0, VIEW_HALF_WIDTH, 1, CAIRO_OPERATOR_OVER);
    placeMasked(cr, pictures, 42, 0, 0, VIEW_HALF_WIDTH, 1);
}

void composeClosing(cairo_t* cr, const std::vector<Picture>& pictures)
{
    clear(cr, 0, 0, 0);
    cairo_save(cr);
    // Rotating before place, whose quad is centred on the origin, turns picture 38 by 0.4 radians
    // about its own centre.
    cairo_rotate(cr, 0.4);
    place(cr, pictures, 38, 0, 0, 0.85, 0.85, CAIRO_OPERATOR_OVER, 0.9);
    cairo_restore(cr);
    const double bandY = -0.35;
    // Multiplying by (1, 0, 0) keeps only the red channel in a band 0.26 high around y = −0.35.
    multiplyRectangle(cr, -2, bandY - 0.13, 2, bandY + 0.13, 1, 0, 0);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_rectangle(cr, -2, bandY + 0.125, 4, 0.01);
    cairo_rectangle(cr, -2, bandY - 0.135, 4, 0.01);
    cairo_fill(cr);
    cairo_restore(cr);
    placeMasked(cr, pictures, 39, 0, bandY, 0.578, 0.1);
}

}  // namespace

// The slot numbers in the compose functions index makePictures' output directly, so they shift if
// an artwork is added, removed or masked differently.
const std::vector<ScenePreview> SCENE_PREVIEWS = {
    {"A: opening picture", composeOpening},
    {"A: \"presents\" band, inverted, with sparks", composeBand},
    {"B: frame over the ring tunnel", composeTunnel},
    {"C: silk and banner", composeSilk},
    {"D: credits, second section, between beats", composeCredits},
    {"F: greetings", composeGreetings},
    {"G: meadow and its frame", composeMeadow},
    {"H: closing logo with the band", composeClosing},
};

}  // namespace pictures
