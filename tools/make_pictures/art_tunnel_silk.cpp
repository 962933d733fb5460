// Pictures of scene B (green clear colour, dark green rings) and scene C
// (deep violet clear colour, dark cube lattice).
#include "artworks.h"
#include "noise.h"
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;

// An octagon: a rectangle with its corners cut at 45 degrees.
void chamferedPath(cairo_t* cr, double x0, double y0, double x1, double y1, double cut)
{
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + cut, y0);
    cairo_line_to(cr, x1 - cut, y0);
    cairo_line_to(cr, x1, y0 + cut);
    cairo_line_to(cr, x1, y1 - cut);
    cairo_line_to(cr, x1 - cut, y1);
    cairo_line_to(cr, x0 + cut, y1);
    cairo_line_to(cr, x0, y1 - cut);
    cairo_line_to(cr, x0, y0 + cut);
    cairo_close_path(cr);
}

}  // namespace

void drawTunnelFrame(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    constexpr Rgb LIME = hexColour(0xB6F04A);
    constexpr Rgb DARK = hexColour(0x0B1E08);

    // Brushed dark-green plates, laid like bricks.
    Canvas plate(canvas.width(), canvas.height(), width);
    shadePixels(plate, [&](double x, double y) {
        const double brushed = fractalNoise(x * 3, y * 90, 4, 31);
        // Ten rows per unit of height and six bricks per unit of width; every other row is shifted
        // by half a brick.
        const double row = std::floor(y * 10);
        const double seamY = std::abs(y * 10 - row - 0.5);
        const double seamX = std::abs(std::fmod(x * 6 + row * 0.5, 1.0) - 0.5);
        // seamY and seamX measure distance from the brick centre in row and column units. Dividing
        // 0.5 minus each by 10 and by 6 turns it into picture units: a point 0.4 of a row from the
        // centre is (0.5 - 0.4) / 10 = 0.01 from the seam.
        const double toSeam = std::min((0.5 - seamY) / 10, (0.5 - seamX) / 6);  // in picture units
        const double seam = smoothStep(0.003, 0.001, toSeam);
        const Rgb base = mixColour(DARK, hexColour(0x1F4A16), 0.3 + 0.5 * brushed);
        return mixColour(base, hexColour(0x040A03), seam * 0.8);
    });

    const double x0 = 0.11, y0 = 0.13, x1 = width - 0.11, y1 = 0.85;
    // Under the even-odd rule, the full picture rectangle plus the octagon fills only the area
    // between them, so the opening stays unpainted. The rule goes back to WINDING afterwards for
    // the later fills.
    cairo_rectangle(cr, 0, 0, width, 1);
    chamferedPath(cr, x0, y0, x1, y1, 0.09);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setCanvasSource(cr, plate);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    // Bevel and a lit edge around the opening.
    chamferedPath(cr, x0, y0, x1, y1, 0.09);
    cairo_set_line_width(cr, 0.022);
    setLinearSource(cr, 0, y0, 0, y1, {{0, hexColour(0x050C04)}, {1, hexColour(0x4C7A2A)}});
    cairo_stroke(cr);
    // The lit edge runs 0.014 outside the bevel, with a slightly larger cut so its corners stay
    // parallel to the bevel's corners.
    chamferedPath(cr, x0 - 0.014, y0 - 0.014, x1 + 0.014, y1 + 0.014, 0.095);
    cairo_set_line_width(cr, 0.005);
    setColour(cr, LIME);
    cairo_stroke(cr);
    addGlow(
        canvas,
        [&](cairo_t* glow) {
            chamferedPath(glow, x0 - 0.014, y0 - 0.014, x1 + 0.014, y1 + 0.014, 0.095);
            cairo_set_line_width(glow, 0.008);
            cairo_stroke_preserve(glow);
            cairo_new_path(glow);
        },
        LIME, 0.02, 0.9);

    // Warning stripes on the lower bar.
    cairo_save(cr);
    cairo_rectangle(cr, 0.3, 0.905, width - 0.6, 0.05);
    cairo_clip(cr);
    setColour(cr, hexColour(0x0A1406));
    cairo_paint(cr);
    setColour(cr, hexColour(0x9BD03C));
    // Parallelograms every 0.06, starting left of the bar so the first one already crosses its
    // edge. The clip trims everything outside the bar.
    for (double x = 0.2; x < width; x += 0.06) {
        cairo_move_to(cr, x, 0.955);
        cairo_line_to(cr, x + 0.03, 0.955);
        cairo_line_to(cr, x + 0.08, 0.905);
        cairo_line_to(cr, x + 0.05, 0.905);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);

    // Rivets along the plate.
    for (double x : {0.05, width - 0.05})
        for (int i = 0; i < 6; ++i) {
            const double y = 0.2 + i * 0.12;
            cairo_arc(cr, x, y, 0.012, 0, 2 * PI);
            setRadialSource(cr, x - 0.004, y - 0.004, 0.014, {{0, hexColour(0xC8E8A0)}, {1, hexColour(0x1A3010)}});
            cairo_fill(cr);
        }

    // Read-outs in the top bar.
    TextStyle label{FONT_DISPLAY, 0.058};
    label.tracking = 0.01;
    label.fillTop = hexColour(0xE6FFB8);
    label.fillBottom = LIME;
    label.glowRadius = 0.012;
    label.glowStrength = 0.8;
    label.glow = LIME;
    drawText(canvas, label, "ZOK", 0.16, 0.09, Align::LEFT);
    TextStyle small{FONT_MONO_BOLD, 0.026};
    small.fillTop = small.fillBottom = hexColour(0x9BD03C);
    drawText(canvas, small, "TUNNEL 02  >>  DEPTH 40  >>  SWAY 1.6", width - 0.16, 0.085, Align::RIGHT);
    for (int bar = 0; bar < 12; ++bar) {
        // Bar heights come from |sin(bar * 1.7)|, between 0.01 and 0.04, and every bar stands on
        // the line y = 0.09.
        const double h = 0.01 + 0.03 * std::abs(std::sin(bar * 1.7));
        cairo_rectangle(cr, 0.33 + bar * 0.012, 0.09 - h, 0.008, h);
    }
    setColour(cr, LIME, 0.8);
    cairo_fill(cr);
}

void drawSilkBackground(Canvas& canvas)
{
    constexpr Rgb DEEP = hexColour(0x0D002E);
    constexpr Rgb PURPLE = hexColour(0x5A2090);
    constexpr Rgb ORCHID = hexColour(0xC35ABA);
    constexpr Rgb SHEEN = hexColour(0xFFE0F6);
    // Cloth as a height field of long folds, lit from the upper left.
    auto folds = [](double x, double y) {
        // Smooth drift, so the folds bend without the grid of lattice noise.
        const double drift = 1.3 * std::sin(x * 2.1 + y * 1.3) + 0.9 * std::sin(-x * 1.4 + y * 2.9 + 1.0) +
                             0.5 * std::sin(x * 4.3 - y * 3.1 + 2.0);
        return std::sin(x * 12 + y * 7 + drift) + 0.45 * std::sin(x * 4 - y * 13 + drift * 1.6) +
               0.2 * std::sin(x * 23 + y * 11 + drift * 2.3);
    };
    // step is the distance used for the finite differences below.
    const double step = 0.002;
    const double lx = -0.45, ly = -0.55, lz = 0.7;  // light direction, normalised below
    const double lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    shadePixels(canvas, [&](double x, double y) {
        const double h = folds(x, y);
        // Forward differences give the slope of the folds. The factor 0.05 flattens the normal
        // (nx, ny, 1), so steep folds still light gently.
        const double nx = -(folds(x + step, y) - h) / step * 0.05, ny = -(folds(x, y + step) - h) / step * 0.05;
        const double normalLength = std::sqrt(nx * nx + ny * ny + 1);
        // Lambert shading: the cosine between the normal and the light, clamped at zero on the
        // side facing away.
        const double diffuse = std::max(0.0, (nx * lx + ny * ly + lz) / (normalLength * lightLength));
        // Half-way vector between the light and the viewer (straight on).
        const double hx = lx / lightLength, hy = ly / lightLength, hz = lz / lightLength + 1;
        const double halfLength = std::sqrt(hx * hx + hy * hy + hz * hz);
        const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + hz) / (normalLength * halfLength)), 40);
        // Diffuse light from 0 to 0.6 ramps from deep to purple, and from 0.6 to 1 from purple to
        // orchid.
        Rgb silk =
            diffuse < 0.6 ? mixColour(DEEP, PURPLE, diffuse / 0.6) : mixColour(PURPLE, ORCHID, (diffuse - 0.6) / 0.4);
        silk = mixColour(silk, SHEEN, specular * 0.7);
        // Darker towards the edges.
        const double dx = x / canvas.aspect() - 0.5, dy = y - 0.5;
        return scaleColour(silk, 1 - 0.9 * (dx * dx + dy * dy));
    });
}

void drawSilkBanner(Canvas& canvas)
{
    const double width = canvas.aspect();
    TextStyle title{FONT_DISPLAY, 0.78};
    title.tracking = 0.09;
    title.fillTop = hexColour(0xFFFFFF);
    title.fillBottom = hexColour(0xC06ACD);
    title.outlineWidth = 0.022;
    title.outline = hexColour(0x1A0030);
    title.rimWidth = 0.03;
    title.rim = hexColour(0xF080E0);
    title.shadowOffset = 0.06;
    title.shadowAlpha = 1;
    // The title size goes through fittedSize with a limit of width - 1.9 before drawing. The title
    // starts at 0.15 from the left edge, and "by zok" is right-aligned at width - 0.15.
    title.size = fittedSize(canvas.cr(), title.font, title.size, "SIDEWINDS", width - 1.9, title.tracking);
    drawText(canvas, title, "SIDEWINDS", 0.15, 0.5 + title.size * 0.36, Align::LEFT);

    TextStyle by{FONT_SCRIPT, 0.5};
    by.fillTop = hexColour(0xFFE8FA);
    by.fillBottom = hexColour(0xF0A0E0);
    by.outlineWidth = 0.012;
    by.outline = hexColour(0x1A0030);
    drawText(canvas, by, "by zok", width - 0.15, 0.82, Align::RIGHT);
}

}  // namespace pictures
