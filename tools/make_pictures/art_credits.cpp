// Pictures of scene D, the credits (crimson clear colour). The backdrop is
// blended as picture × alpha + background × (1 − picture): between beats its
// bright parts darken the crimson, on a beat they light up.
#include "artworks.h"
#include "noise.h"
#include "paint.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;
constexpr Rgb CRIMSON = {0.619, 0, 0.223};
constexpr Rgb PINK = hexColour(0xFF9EC4);
constexpr Rgb WINE = hexColour(0x2A0010);

}  // namespace

void drawBeatBackdrop(Canvas& canvas)
{
    // The rays' centre sits right of the middle, at 0.62 of the width and 0.55 down.
    const double cx = canvas.aspect() * 0.62, cy = 0.55;
    shadePixels(canvas, [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double angle = std::atan2(dy, dx);
        // Rays fade out towards the centre, where they would crowd into moire.
        const double rays = 0.5 + 0.5 * std::cos(angle * 14 + std::sin(r * 6) * 0.6) * smoothStep(0.02, 0.25, r);
        // Rings repeat every 2π/38 ≈ 0.165 in radius and only modulate the rays, between 0.6 and 1
        // of their strength.
        const double rings = 0.5 + 0.5 * std::cos(r * 38);
        const double grain = fractalNoise(x * 9, y * 9, 3, 53);
        // The sum is a base of 0.2, rays up to 0.45, a central glow of 0.35 and grain, and it can
        // pass 1, hence the clamp. At the centre the rays are 0.5 and the rings 1, giving 0.775
        // plus grain.
        const double light = 0.2 + 0.45 * rays * (0.6 + 0.4 * rings) + 0.35 * std::exp(-r * r * 40) + 0.1 * grain;
        // The tint is pink far out and pale gold near the centre.
        const Rgb tint = mixColour(hexColour(0xFF6A8A), hexColour(0xFFE0B0), std::exp(-r * 3));
        return scaleColour(tint, std::min(light, 1.0));
    });
}

void drawCreditsFrame(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    // Left column, beside the credit pictures and under nothing else.
    const double columnRight = 0.19;
    // One outline covers the left column down to 0.78, a bevel to (0.27, 0.86) and the bottom bar
    // across the full width. The preserved path is filled first, then stroked.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, columnRight, 0);
    cairo_line_to(cr, columnRight, 0.78);
    cairo_line_to(cr, columnRight + 0.08, 0.86);
    cairo_line_to(cr, width, 0.86);
    cairo_line_to(cr, width, 1);
    cairo_line_to(cr, 0, 1);
    cairo_close_path(cr);
    setLinearSource(cr, 0, 0, columnRight, 0, {{0, hexColour(0x0C0005)}, {1, WINE}});
    cairo_fill_preserve(cr);
    setColour(cr, PINK);
    cairo_set_line_width(cr, 0.006);
    cairo_stroke(cr);

    // Pin-stripes in the lower bar.
    cairo_set_line_width(cr, 0.002);
    // Four stripes run from y 0.895 to 0.961, each 0.1 fainter than the one above. They start past
    // the bevel and stop 0.03 short of the right edge.
    for (int line = 0; line < 4; ++line) {
        const double y = 0.895 + line * 0.022;
        cairo_move_to(cr, columnRight + 0.12, y);
        cairo_line_to(cr, width - 0.03, y);
        setColour(cr, PINK, 0.5 - line * 0.1);
        cairo_stroke(cr);
    }

    // "CREDITS" up the column.
    cairo_save(cr);
    cairo_translate(cr, 0.168, 0.74);
    // After the quarter-turn the text's x axis points up, so the word reads bottom to top from y
    // 0.74.
    cairo_rotate(cr, -PI / 2);
    TextStyle label{FONT_DISPLAY, 0.14};
    label.tracking = 0.02;
    label.fillBottom = PINK;
    drawText(canvas, label, "CREDITS", 0, 0, Align::LEFT);
    cairo_restore(cr);

    // Beads down the column edge.
    for (int bead = 0; bead < 12; ++bead) {
        const double y = 0.05 + bead * 0.055;
        cairo_arc(cr, 0.03, y, 0.007 + (bead % 3 == 0 ? 0.004 : 0), 0, 2 * PI);
        setColour(cr, bead % 3 == 0 ? PINK : scaleColour(PINK, 0.5));
        cairo_fill(cr);
    }

    TextStyle small{FONT_DISPLAY, 0.032};
    small.tracking = 0.01;
    small.fillTop = small.fillBottom = PINK;
    drawText(canvas, small, "ZOK  .  SIDEWINDS", width - 0.04, 0.965, Align::RIGHT);
}

namespace {

void drawTitle(Canvas& canvas, const char* text)
{
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    TextStyle title{FONT_DISPLAY, 0.78};
    title.tracking = 0.05;
    // The title is fitted to the width less 0.2 but drawn from x 0.08, which leaves 0.12 on the
    // right.
    title.size = fittedSize(cr, title.font, title.size, text, canvas.aspect() - 0.2, title.tracking);
    title.fillTop = hexColour(0xFFFFFF);
    title.fillBottom = hexColour(0xFFB8D4);
    title.glowRadius = 0.07;
    title.glowStrength = 0.9;
    title.glow = hexColour(0xFF4F8F);
    drawText(canvas, title, text, 0.08, 0.78, Align::LEFT);
}

struct Person {
    const char* handle;
    const char* role;
    const char* initial;
    Rgb light;
    Rgb dark;
    int pattern;
    // Moves the whole badge inside its square: the scene overlaps the two
    // pictures of a section, and this keeps one's name clear of the other.
    double shiftX;
    double shiftY;
};

// The disc behind the initial: a different figure for every person.
double patternAt(int pattern, double dx, double dy)
{
    const double r = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);
    switch (pattern) {
    case 0: return 0.5 + 0.5 * std::cos(r * 70);                                // rings
    case 1: return 0.5 + 0.5 * std::cos(angle * 12);                            // rays
    case 2: return 0.5 + 0.5 * std::sin(dx * 60) * std::sin(dy * 60);           // chequers
    case 3: return 0.5 + 0.5 * std::sin((dx + std::sin(dy * 18) * 0.04) * 55);  // waves
    default: return 0.5 + 0.5 * std::cos(r * 45 - angle * 3);                   // spiral
    }
}

void drawCredit(Canvas& canvas, const Person& person)
{
    cairo_t* cr = canvas.cr();
    // Compact, because the scene overlaps the two pictures of a section.
    const double cx = 0.5, cy = 0.42, radius = 0.27;

    // The disc is shaded on its own canvas with the same pixel size and aspect 1. It then becomes
    // the source of the circle fill, so only the circle shows.
    Canvas disc(canvas.width(), canvas.height(), 1.0);
    shadePixels(disc, [&](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        // The smoothStep over 0.35 to 0.65 sharpens the figure's soft bands towards hard edges.
        const double figure = smoothStep(0.35, 0.65, patternAt(person.pattern, dx, dy));
        const double light = std::exp(-((dx + 0.1) * (dx + 0.1) + (dy + 0.12) * (dy + 0.12)) * 9);
        // The mix goes at most 0.9 of the way to the light colour (0.25 + 0.65), so some of the
        // dark colour always remains.
        return mixColour(person.dark, person.light, 0.25 * figure + 0.65 * light);
    });
    cairo_save(cr);
    // Everything up to the restore moves together by the person's shift: disc, rims, initial and
    // name plate.
    cairo_translate(cr, person.shiftX, person.shiftY);
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    setCanvasSource(cr, disc);
    cairo_fill(cr);
    // A thick rim with a white-to-dark gradient is stroked first, then a thin dark ring 0.025
    // outside it.
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    cairo_set_line_width(cr, 0.03);
    setLinearSource(cr, 0, cy - radius, 0, cy + radius, {{0, hexColour(0xFFFFFF)}, {1, person.dark}});
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius + 0.025, 0, 2 * PI);
    cairo_set_line_width(cr, 0.008);
    setColour(cr, hexColour(0x100008));
    cairo_stroke(cr);

    TextStyle initial{FONT_DISPLAY, 0.34};
    initial.fillTop = hexColour(0xFFFFFF);
    initial.fillBottom = person.light;
    initial.outlineWidth = 0.012;
    initial.outline = hexColour(0x100008);
    initial.shadowOffset = 0.015;
    initial.shadowAlpha = 0.6;
    drawText(canvas, initial, person.initial, cx, cy + 0.12, Align::CENTRE);

    // The name plate.
    roundedRectanglePath(cr, 0.16, 0.66, 0.68, 0.15, 0.04);
    setLinearSource(cr, 0, 0.66, 0, 0.81, {{0, hexColour(0x1E0010)}, {1, hexColour(0x050003)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.008);
    setColour(cr, person.light);
    cairo_stroke(cr);
    TextStyle name{FONT_DISPLAY, 0.09};
    name.tracking = 0.006;
    // The handle is sized to 0.6 wide so it sits inside the 0.68-wide plate.
    name.size = fittedSize(cr, name.font, name.size, person.handle, 0.6, name.tracking);
    name.fillTop = hexColour(0xFFFFFF);
    name.fillBottom = person.light;
    drawText(canvas, name, person.handle, 0.5, 0.75, Align::CENTRE);
    TextStyle role{FONT_SANS_BOLD, 0.032};
    role.tracking = 0.01;
    role.fillTop = role.fillBottom = scaleColour(person.light, 0.9);
    drawText(canvas, role, person.role, 0.5, 0.792, Align::CENTRE);
    cairo_restore(cr);
}

}  // namespace

void drawCodeTitle(Canvas& canvas) { drawTitle(canvas, "CODE"); }
void drawGraphicsTitle(Canvas& canvas) { drawTitle(canvas, "GRAPHICS"); }
void drawMusicTitle(Canvas& canvas) { drawTitle(canvas, "MUSIC"); }

void drawHalvoCredit(Canvas& canvas)
{
    // Patterns 0 to 4 give each badge a different figure.
    drawCredit(canvas, {"halvo", "CODE", "H", hexColour(0x8FE3FF), hexColour(0x06324F), 0, 0, 0});
}
void drawTremalCredit(Canvas& canvas)
{
    drawCredit(canvas, {"tremal", "CODE", "T", hexColour(0xFFC870), hexColour(0x4A1E00), 1, 0, 0});
}
void drawPessaCredit(Canvas& canvas)
{
    // The two GRAPHICS badges shift by 0.08 and 0.04 in opposite directions, pulling their plates
    // apart where the scene overlaps them.
    drawCredit(canvas, {"pessa", "GRAPHICS", "P", hexColour(0xC6FF7A), hexColour(0x123A05), 2, -0.08, -0.04});
}
void drawDorlenkCredit(Canvas& canvas)
{
    drawCredit(canvas, {"dorlenk", "GRAPHICS", "D", hexColour(0xE6A8FF), hexColour(0x2E0A4F), 3, 0.08, 0.04});
}
void drawMirtCredit(Canvas& canvas)
{
    drawCredit(canvas, {"mirt", "MUSIC", "M", hexColour(0xFFF08A), hexColour(0x4A3A00), 4, 0, 0});
}

}  // namespace pictures
