/*
 * Text and shape helpers working on Cairo contexts. Text flows through `selectFont`, which uses
 * the faces cached by `loadFontFace`. `layOut` splits tracked text into single letters,
 * `textWidth` measures the text and `textPath` adds its outlines to the current path. `drawText`
 * stacks a glow, shadow, rim, outline and gradient fill on a canvas, and the remaining functions
 * set gradient or canvas sources and add shape paths.
 */
#include "paint.h"

#include "font_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace pictures {

namespace {

void selectFont(cairo_t* cr, const Font& font, double size)
{
    cairo_set_font_face(cr, loadFontFace(font.file));
    cairo_set_font_size(cr, size);
}

double advanceOf(cairo_t* cr, const char* text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    return extents.x_advance;
}

// Calls `visit(letter, x)` for each letter of an ASCII text set with tracking.
template <typename Visit>
double layOut(cairo_t* cr, const char* text, double tracking, Visit visit)
{
    if (tracking == 0) {
        // Without tracking the whole string is one piece at offset 0.
        visit(text, 0.0);
        return advanceOf(cr, text);
    }
    double x = 0;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const char letter[2] = {text[i], 0};
        visit(letter, x);
        // Tracking goes only between letters: "ABC" measures a + b + c + 2 * tracking. Letters are
        // single bytes, hence ASCII only.
        x += advanceOf(cr, letter) + (i + 1 < length ? tracking : 0);
    }
    return x;
}

}  // namespace

double textWidth(cairo_t* cr, const Font& font, double size, const char* text, double tracking)
{
    // Save and restore keep the font change from leaking into the caller's context.
    cairo_save(cr);
    selectFont(cr, font, size);
    const double width = layOut(cr, text, tracking, [](const char*, double) {});
    cairo_restore(cr);
    return width;
}

void textPath(cairo_t* cr, const Font& font, double size, const char* text, double x, double baseline, Align align,
              double tracking)
{
    const double width = textWidth(cr, font, size, text, tracking);
    // CENTRE puts the middle at x, and any other value besides LEFT puts the right end at x.
    const double left = align == Align::LEFT ? x : align == Align::CENTRE ? x - width / 2 : x - width;
    cairo_save(cr);
    selectFont(cr, font, size);
    // The path is not part of Cairo's saved state, so the letter outlines stay after the restore.
    layOut(cr, text, tracking, [&](const char* letters, double offset) {
        cairo_move_to(cr, left + offset, baseline);
        cairo_text_path(cr, letters);
    });
    cairo_restore(cr);
}

void drawText(Canvas& canvas, const TextStyle& style, const char* text, double x, double baseline, Align align)
{
    cairo_t* cr = canvas.cr();
    auto path = [&](cairo_t* target) {
        textPath(target, style.font, style.size, text, x, baseline, align, style.tracking);
    };
    // The glow is added to the canvas pixels before any stroke or fill, so it lies beneath the
    // text.
    if (style.glowStrength > 0) addGlow(canvas, path, style.glow, style.glowRadius, style.glowStrength);
    cairo_save(cr);
    if (style.shadowAlpha > 0) {
        cairo_save(cr);
        cairo_translate(cr, style.shadowOffset, style.shadowOffset);
        path(cr);
        setColour(cr, {0, 0, 0}, style.shadowAlpha);
        // The shadow is widened by the rim and outline strokes so it matches the text's full outer
        // edge.
        if (style.outlineWidth + style.rimWidth > 0) {
            cairo_set_line_width(cr, (style.outlineWidth + style.rimWidth) * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The shadow's fill cleared the path, so it is built again for the text itself.
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The strokes are layered widest first (rim, then outline), with the fill last on top. Each
    // preserve keeps the path for the next step.
    if (style.rimWidth > 0) {
        setColour(cr, style.rim);
        cairo_set_line_width(cr, (style.outlineWidth + style.rimWidth) * 2);
        cairo_stroke_preserve(cr);
    }
    if (style.outlineWidth > 0) {
        // Twice as wide, under the fill: only the outer half shows.
        setColour(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // The gradient runs from `fillTop` at about cap height down to `fillBottom` at the baseline.
    const double capTop = baseline - style.size * 0.72;
    setLinearSource(cr, 0, capTop, 0, baseline, {{0, style.fillTop}, {1, style.fillBottom}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void addGlow(Canvas& canvas, const PathBuilder& path, Rgb colour, double radius, double strength)
{
    // A fresh canvas of the same size starts fully transparent, so only the filled path glows.
    Canvas light(canvas.width(), canvas.height(), canvas.aspect());
    path(light.cr());
    setColour(light.cr(), colour);
    cairo_fill(light.cr());
    blurCanvas(light, radius);
    addCanvas(canvas, light, strength);
}

void addRadialLight(cairo_t* cr, double x, double y, double radius, Rgb colour, double strength)
{
    cairo_save(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    // A smooth fall-off: (1 - d)^2 sampled at a few stops.
    for (int i = 0; i <= 8; ++i) {
        // Stops every eighth of the radius. At d = 0.5 and strength 1 the alpha is 0.25, and alpha
        // is capped at 1 when strength exceeds 1.
        const double d = i / 8.0;
        const double k = (1 - d) * (1 - d) * strength;
        cairo_pattern_add_color_stop_rgba(light, d, colour.r, colour.g, colour.b, std::min(k, 1.0));
    }
    cairo_set_source(cr, light);
    // ADD only brightens what is already there. The restore brings back the caller's operator and
    // source.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
}

namespace {

void addStops(cairo_pattern_t* pattern, ColourStops stops)
{
    for (const auto& [offset, colour] : stops)
        cairo_pattern_add_color_stop_rgb(pattern, offset, colour.r, colour.g, colour.b);
}

}  // namespace

void setLinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, ColourStops stops)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(pattern, stops);
    // The context keeps its own reference, so the pattern can be released right away.
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void setRadialSource(cairo_t* cr, double x, double y, double radius, ColourStops stops)
{
    cairo_pattern_t* pattern = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    addStops(pattern, stops);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void setColour(cairo_t* cr, Rgb colour, double alpha)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void roundedRectanglePath(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    const double half = std::numbers::pi / 2;
    // A new sub-path keeps the first arc from joining the current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -half, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, half);
    cairo_arc(cr, x + radius, y + height - radius, radius, half, 2 * half);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * half, 3 * half);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double angle)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        // Angle 0 puts the first outer point straight above the centre in y-down units. Five
        // points give ten vertices, 36 degrees apart.
        const double a = angle + i * std::numbers::pi / points;
        cairo_line_to(cr, x + radius * std::sin(a), y - radius * std::cos(a));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double x, double y, double size)
{
    cairo_new_sub_path(cr);
    // The tip sits at y + 0.95 * size, and the two curves meet again at the notch at y - 0.45 *
    // size.
    cairo_move_to(cr, x, y + size * 0.95);
    cairo_curve_to(cr, x - size * 1.5, y - size * 0.05, x - size * 0.9, y - size * 1.15, x, y - size * 0.45);
    cairo_curve_to(cr, x + size * 0.9, y - size * 1.15, x + size * 1.5, y - size * 0.05, x, y + size * 0.95);
    cairo_close_path(cr);
}

void setCanvasSource(cairo_t* cr, const Canvas& texture)
{
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(texture.surface());
    cairo_matrix_t toPixels;
    // The pattern matrix maps units to texture pixels, so the texture covers 0..aspect by 0..1 in
    // the destination's units.
    cairo_matrix_init_scale(&toPixels, texture.width() / texture.aspect(), texture.height());
    cairo_pattern_set_matrix(pattern, &toPixels);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

double fittedSize(cairo_t* cr, const Font& font, double size, const char* text, double maxWidth, double tracking)
{
    // Tracking is fixed, so the width is linear in the size.
    const double letters = textWidth(cr, font, size, text, 0);
    const double spacing = textWidth(cr, font, size, text, tracking) - letters;
    // Only the letters shrink: 200 of letters plus 20 of spacing at size 40, with a maximum width
    // of 180, gives 40 * 160 / 200 = 32.
    return letters + spacing <= maxWidth ? size : size * (maxWidth - spacing) / letters;
}

}  // namespace pictures
