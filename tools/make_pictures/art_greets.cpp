// Pictures of scene F, the greetings (pale cyan clear colour). The list strip
// is later multiplied by a green gradient, so it is drawn dark on light.
#include "artworks.h"
#include "paint.h"

#include <cmath>
#include <numbers>
#include <span>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;
constexpr Rgb TEAL_DARK = hexColour(0x0E3438);
constexpr Rgb TEAL = hexColour(0x2F7F86);
constexpr Rgb ROSE = hexColour(0xFF5A8C);

// Builds one unstroked path of six spokes 60 degrees apart, each with three pairs of side
// branches, and leaves the stroking to the caller. The save/restore pair only undoes the
// transform: cairo places segments when they are added, so each arm's segments keep their rotated
// positions.
void snowflakeArms(cairo_t* cr, double cx, double cy, double length)
{
    for (int arm = 0; arm < 6; ++arm) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, arm * PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -length);
        // Branches start at 0.48, 0.66 and 0.84 of the arm length and reach 0.27, 0.20 and 0.13 of
        // it, so they shorten towards the tip. Each slants outward, going 0.8 of its reach
        // sideways and 0.75 of it further along the arm.
        for (int branch = 1; branch <= 3; ++branch) {
            const double at = -length * (0.3 + branch * 0.18);
            const double reach = length * (0.34 - branch * 0.07);
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(cr, 0, at);
                cairo_line_to(cr, side * reach * 0.8, at - reach * 0.75);
            }
        }
        cairo_restore(cr);
    }
}

}  // namespace

void drawSnowflake(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The arms are built twice because cairo_stroke consumes the path. The wide teal stroke goes
    // first and the narrower white one lies over it, leaving a teal border of (0.085 - 0.04) / 2 =
    // 0.0225 on each side.
    snowflakeArms(cr, 0.5, 0.5, 0.44);
    cairo_set_line_width(cr, 0.085);
    setColour(cr, TEAL);
    cairo_stroke(cr);
    snowflakeArms(cr, 0.5, 0.5, 0.44);
    cairo_set_line_width(cr, 0.04);
    setColour(cr, {1, 1, 1});
    cairo_stroke(cr);
    // The centre uses the same outline-then-fill layering: a six-pointed teal star, then a smaller
    // pale one filled on top of it.
    starPath(cr, 0.5, 0.5, 0.13, 0.11, 6, 0);
    setColour(cr, TEAL);
    cairo_fill(cr);
    starPath(cr, 0.5, 0.5, 0.09, 0.075, 6, 0);
    setRadialSource(cr, 0.47, 0.47, 0.1, {{0, {1, 1, 1}}, {1, hexColour(0xBDEFF2)}});
    cairo_fill(cr);
}

namespace {

// Draws a cone as concentric circles, all sized from radius: a dark disc, a shaded face at 0.9,
// two faint rings at 0.72 and 0.5, and a cap at 0.22. The gradient centres sit up and to the left
// of (x, y), so every part appears lit from that side.
void drawCone(cairo_t* cr, double x, double y, double radius)
{
    cairo_arc(cr, x, y, radius, 0, 2 * PI);
    setColour(cr, hexColour(0x050F10));
    cairo_fill(cr);
    cairo_arc(cr, x, y, radius * 0.9, 0, 2 * PI);
    setRadialSource(cr, x - radius * 0.2, y - radius * 0.25, radius,
                    {{0, hexColour(0x5E8F92)}, {0.6, hexColour(0x1C3F42)}, {1, hexColour(0x081819)}});
    cairo_fill(cr);
    for (double ring : {0.72, 0.5}) {
        cairo_arc(cr, x, y, radius * ring, 0, 2 * PI);
        // The ring width scales with radius, so the big cone's rings are thicker in proportion.
        cairo_set_line_width(cr, radius * 0.025);
        setColour(cr, hexColour(0x9FD6D8), 0.35);
        cairo_stroke(cr);
    }
    cairo_arc(cr, x, y, radius * 0.22, 0, 2 * PI);
    setRadialSource(cr, x - radius * 0.06, y - radius * 0.08, radius * 0.24,
                    {{0, hexColour(0xE8FFFF)}, {1, hexColour(0x2A5C60)}});
    cairo_fill(cr);
}

void drawSpeaker(Canvas& canvas, double left, double top, double width, double height)
{
    cairo_t* cr = canvas.cr();
    roundedRectanglePath(cr, left, top, width, height, 0.025);
    setLinearSource(cr, left, 0, left + width, 0,
                    {{0, hexColour(0x3A8A90)}, {0.5, hexColour(0x21595E)}, {1, hexColour(0x143A3E)}});
    // Filling with the preserve variant keeps the rounded outline for the border stroke that
    // follows.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 0.008);
    setColour(cr, hexColour(0x7CC4C8));
    cairo_stroke(cr);
    const double cx = left + width / 2;
    // Both cones are centred across the cabinet. The small one sits at 0.2 of its height with a
    // radius of 0.2 of its width. The large one sits at 0.62 with twice that radius.
    drawCone(cr, cx, top + height * 0.2, width * 0.2);
    drawCone(cr, cx, top + height * 0.62, width * 0.4);
}

// Sound leaving a speaker: arcs opening towards the middle.
void drawSoundWaves(cairo_t* cr, double x, double y, double direction)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Four arcs, each 1.2 radians wide, with radii 0.06, 0.11, 0.16 and 0.21 and alphas 0.85,
    // 0.67, 0.49 and 0.31, so the outer waves fade. A positive direction centres them on angle 0
    // (towards +x); any other value centres them on PI.
    for (int wave = 0; wave < 4; ++wave) {
        const double radius = 0.06 + wave * 0.05;
        const double middle = direction > 0 ? 0 : PI;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, radius, middle - 0.6, middle + 0.6);
        cairo_set_line_width(cr, 0.014);
        setColour(cr, TEAL, 0.85 - wave * 0.18);
        cairo_stroke(cr);
    }
}

void drawNote(cairo_t* cr, double x, double y, double size)
{
    // Head, stem up from its right side, one flag curling down.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The head is a circle stretched 1.35 times wide and tilted by -0.4 radians. The shape is
    // added to the path before the restore, so it stays an ellipse.
    cairo_rotate(cr, -0.4);
    cairo_scale(cr, 1.35, 1);
    cairo_arc(cr, 0, 0, size, 0, 2 * PI);
    cairo_restore(cr);
    const double stemX = x + size * 1.1;
    // The stem is 0.3 size wide and 4.2 size tall, and its right edge is at stemX. The flag is a
    // closed loop of two curves leaving the stem's top. Head, stem and flag are filled together in
    // the one fill below.
    cairo_rectangle(cr, stemX - size * 0.3, y - size * 4.2, size * 0.3, size * 4.2);
    cairo_move_to(cr, stemX, y - size * 4.2);
    cairo_curve_to(cr, stemX + size * 0.4, y - size * 3.2, stemX + size * 2.2, y - size * 2.8, stemX + size * 1.4,
                   y - size * 1.2);
    cairo_curve_to(cr, stemX + size * 1.6, y - size * 2.4, stemX + size * 0.8, y - size * 2.8, stemX, y - size * 3.0);
    cairo_close_path(cr);
    setColour(cr, TEAL_DARK);
    cairo_fill(cr);
}

}  // namespace

void drawSpeakers(Canvas& canvas)
{
    // Across, the picture runs from 0 to its aspect, so right-hand parts are placed from width.
    // With the table's aspect of 1.4333333, the right speaker starts at 1.0933333.
    const double width = canvas.aspect();
    // The view shows x from 0.05 to 1.38 of this picture; the title and the
    // list strip cover its top-left corner and its bottom edge.
    drawSpeaker(canvas, 0.09, 0.17, 0.25, 0.66);
    drawSpeaker(canvas, width - 0.34, 0.17, 0.25, 0.66);
    // Each set of waves starts at its speaker's inner edge (0.09 + 0.25 = 0.34 on the left) and
    // opens towards the middle: rightwards from the left speaker, leftwards from the right one.
    drawSoundWaves(canvas.cr(), 0.34, 0.58, 1);
    drawSoundWaves(canvas.cr(), width - 0.34, 0.58, -1);
    // The notes mirror in pairs about the middle, one larger and one smaller on each side.
    drawNote(canvas.cr(), 0.48, 0.3, 0.02);
    drawNote(canvas.cr(), 0.53, 0.22, 0.014);
    drawNote(canvas.cr(), width - 0.47, 0.27, 0.018);
    drawNote(canvas.cr(), width - 0.56, 0.36, 0.013);
}

namespace {

void drawTitlePlate(Canvas& canvas, const char* text)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    // A vertical gradient fills the whole plate first. The frame stroke is then inset 0.04 from
    // the sides and 0.1 from the top and bottom.
    setLinearSource(cr, 0, 0, 0, 1, {{0, TEAL}, {1, TEAL_DARK}});
    cairo_paint(cr);
    cairo_rectangle(cr, 0.04, 0.1, width - 0.08, 0.8);
    cairo_set_line_width(cr, 0.03);
    setColour(cr, hexColour(0xBFEDEE), 0.7);
    cairo_stroke(cr);
    TextStyle style{FONT_SCRIPT, 0.82};
    style.fillTop = {1, 1, 1};
    style.fillBottom = hexColour(0xD8F6F6);
    style.glowRadius = 0.08;
    style.glowStrength = 0.6;
    style.glow = ROSE;
    // The text is centred 0.35 left of the middle to leave room for the heart. On the 8.0-wide
    // plate its centre is at 3.65; textRight adds half the measured text width to that, and the
    // heart goes a further 0.45 to the right.
    drawText(canvas, style, text, width / 2 - 0.35, 0.68, Align::CENTRE);
    const double textRight = width / 2 - 0.35 + textWidth(cr, style.font, style.size, text) / 2;
    heartPath(cr, textRight + 0.45, 0.52, 0.22);
    setColour(cr, ROSE);
    cairo_fill(cr);
}

// Names spread evenly over the whole strip, a small heart between each two;
// the type shrinks if the names would not fit.
void drawNameStrip(Canvas& canvas, const char* opening, std::span<const char* const> names)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    setLinearSource(cr, 0, 0, 0, 1, {{0, hexColour(0xFFFFFF)}, {1, hexColour(0xDDF3F1)}});
    cairo_paint(cr);
    // Two dark rules, each 0.04 high, centred at 0.06 and 0.94.
    for (double y : {0.06, 0.94}) {
        cairo_rectangle(cr, 0, y - 0.02, width, 0.04);
        setColour(cr, TEAL_DARK);
        cairo_fill(cr);
    }

    const Font nameFont = FONT_DISPLAY;
    double size = 0.56;
    const double margin = 0.3;
    // Measures again on every call because the loop below keeps changing size; the opening is
    // measured at 1.15 times the name size, as it is drawn.
    auto naturalWidth = [&] {
        double total = textWidth(cr, FONT_SCRIPT, size * 1.15, opening);
        for (const char* name : names) total += textWidth(cr, nameFont, size, name);
        return total;
    };
    while (naturalWidth() + names.size() * 0.9 > width - 2 * margin) size *= 0.95;
    // The space left over is shared equally among the names, one gap before each. The loop above
    // keeps each gap at 0.9 or more, and the last name ends exactly at width - margin.
    const double gap = (width - 2 * margin - naturalWidth()) / names.size();

    double x = margin;
    TextStyle lead{FONT_SCRIPT, size * 1.15};
    lead.fillTop = lead.fillBottom = hexColour(0xB0204E);
    drawText(canvas, lead, opening, x, 0.7, Align::LEFT);
    x += textWidth(cr, lead.font, lead.size, opening);
    TextStyle name{nameFont, size};
    name.fillTop = TEAL_DARK;
    name.fillBottom = hexColour(0x03181A);
    for (const char* entry : names) {
        // Each heart is centred in the gap ahead of its name, so the first heart separates the
        // opening words from the first name.
        heartPath(cr, x + gap / 2, 0.45, 0.14);
        setColour(cr, ROSE);
        cairo_fill(cr);
        x += gap;
        drawText(canvas, name, entry, x, 0.7, Align::LEFT);
        x += textWidth(cr, nameFont, size, entry);
    }
}

constexpr const char* GREETED_GROUPS[] = {
    "Brisa Kollektiv", "Nullpunkt",   "Vektorhaus",   "Polar Moth",    "Tannenpixel",
    "Kvass Labs",      "Orbit Salad", "Quarzwerk",    "Halogen Bande", "Velvet Gnomes",
    "Glimmerdeck",     "Sorbet Inc",  "Lumo & Kalsa", "Tiefdruck",     "Paper Owls",
};

constexpr const char* RESPECTED_GROUPS[] = {
    "Ostwind",     "Cobalt Choir",  "Syntax Garden", "Moss & Mercury",  "Kilowatt Kittens", "Lantern Ghosts", "Beryl",
    "Nachtfalter", "Umbra Society", "Pixie Foundry", "Saltwater Radio", "Tundra Tapes",     "Hollow Comet",
};

}  // namespace

void drawWeLoveYouTitle(Canvas& canvas) { drawTitlePlate(canvas, "we love you"); }
void drawGreetingsList(Canvas& canvas) { drawNameStrip(canvas, "zok greets", GREETED_GROUPS); }
void drawRespectsTitle(Canvas& canvas) { drawTitlePlate(canvas, "respects to"); }
void drawRespectsList(Canvas& canvas) { drawNameStrip(canvas, "respect to", RESPECTED_GROUPS); }

}  // namespace pictures
