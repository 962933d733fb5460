// Pictures of scene G (green clear colour, a moon model over them) and of the
// closing scene H (black, a red band multiplying the spinning logo).
#include "artworks.h"
#include "noise.h"
#include "paint.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;

// Letters set round a circle, reading clockwise from the top.
void textOnCircle(cairo_t* cr, const Font& font, double size, const char* text, double cx, double cy, double radius)
{
    // Each byte of text is one letter, and the letters share the circle evenly: with 8 letters the
    // step is PI/4, so letter 2 sits a quarter-turn clockwise from the top. Empty text draws
    // nothing.
    const size_t length = std::strlen(text);
    const double step = 2 * PI / length;
    for (size_t i = 0; i < length; ++i) {
        const char letter[2] = {text[i], 0};
        // Save and restore undo only the rotation. The cairo path survives them, so every letter's
        // outline builds up in one path for the caller to fill.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * step);
        // Under the rotation, the point (0, −radius) is this letter's place on the circle.
        textPath(cr, font, size, letter, 0, -radius, Align::CENTRE);
        cairo_restore(cr);
    }
}

}  // namespace

void drawClosingLogo(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // It spins over black: nothing may reach the square's corners.
    const double cx = 0.5, cy = 0.5;
    // A glow radius of 0.48 spans 0.02 to 0.98 on each axis, which keeps it inside the unit
    // square.
    addRadialLight(cr, cx, cy, 0.48, hexColour(0x3A3A48), 1);
    cairo_arc(cr, cx, cy, 0.4, 0, 2 * PI);
    // The gradient's centre is up and left of the disc, so its upper left is the lightest part.
    setRadialSource(cr, cx - 0.1, cy - 0.12, 0.5, {{0, hexColour(0x34343E)}, {1, hexColour(0x0A0A0E)}});
    cairo_fill(cr);
    // The outer and inner rims are each stroked with a top-to-bottom gradient spanning just that
    // ring.
    for (double radius : {0.4, 0.3}) {
        cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
        cairo_set_line_width(cr, 0.008);
        setLinearSource(cr, 0, cy - radius, 0, cy + radius, {{0, hexColour(0xFFFFFF)}, {1, hexColour(0x8A8A96)}});
        cairo_stroke(cr);
    }
    // A radius of 0.33 runs the text between the rims at 0.3 and 0.4. The call only builds the
    // path, and the fill below paints it.
    textOnCircle(cr, FONT_DISPLAY, 0.052, "SIDEWINDS * KALTO <> MINEVALD * THANKS FOR WATCHING * ", cx, cy, 0.33);
    setColour(cr, hexColour(0xE8E8F0));
    cairo_fill(cr);

    TextStyle name{FONT_DISPLAY, 0.25};
    name.fillTop = hexColour(0xFFFFFF);
    name.fillBottom = hexColour(0xA8A8B8);
    name.outlineWidth = 0.006;
    name.outline = hexColour(0x000000);
    name.glowRadius = 0.03;
    name.glowStrength = 0.7;
    name.glow = hexColour(0xC8C8FF);
    drawText(canvas, name, "ZOK", cx, cy + 0.09, Align::CENTRE);
    // Both star paths build up before the single white fill.
    starPath(cr, cx, cy - 0.16, 0.035, 0.012, 4, 0);
    starPath(cr, cx, cy + 0.18, 0.025, 0.009, 4, 0);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
}

void drawAddressBanner(Canvas& canvas)
{
    TextStyle address{FONT_DISPLAY, 0.62};
    address.tracking = 0.02;
    address.fillTop = hexColour(0xFFFFFF);
    address.fillBottom = hexColour(0xFFD0D0);
    address.outlineWidth = 0.035;
    address.outline = hexColour(0x000000);
    address.shadowOffset = 0.05;
    address.shadowAlpha = 1;
    const char* text = "www.zok.example.org";
    // The text is fitted to the canvas width less 0.4 and centred at aspect/2, which leaves 0.2
    // clear on each side.
    address.size = fittedSize(canvas.cr(), address.font, address.size, text, canvas.aspect() - 0.4, address.tracking);
    // The vertical anchor is 0.5 plus 0.3 of the fitted size, so it follows whatever size
    // fittedSize chose.
    drawText(canvas, address, text, canvas.aspect() / 2, 0.5 + address.size * 0.3, Align::CENTRE);
}

void drawMeadow(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    constexpr Rgb SKY_TOP = hexColour(0x0A2A26);
    constexpr Rgb SKY_LOW = hexColour(0x9ACB7B);
    // Each pixel is built in layers: sky gradient, clouds, stars, aurora, then moonlight.
    shadePixels(canvas, [&](double x, double y) {
        Rgb sky = mixColour(SKY_TOP, SKY_LOW, smoothStep(0.0, 0.75, y));
        const double cloud = fractalNoise(x * 2.5, y * 8, 5, 401);
        // Clouds show only where the noise passes 0.6, at a quarter strength at most, and fade in
        // below the top tenth.
        sky = mixColour(sky, hexColour(0xD8F0B8), smoothStep(0.6, 0.85, cloud) * 0.25 * smoothStep(0.1, 0.6, y));
        // One hash cell in 701 on a 700 by 520 grid becomes a star, brightest near the top and
        // gone below y 0.4.
        const uint32_t star = hashCell(static_cast<int>(x * 700), static_cast<int>(y * 520), 9);
        if (star % 701 == 0) sky = mixColour(sky, {1, 1, 0.9}, (1 - smoothStep(0.05, 0.4, y)) * 0.8);
        // An aurora: a wavy ribbon of light hanging in vertical streaks.
        const double ribbon = 0.2 + 0.06 * std::sin(x * 3.1 + 1.0) + 0.03 * std::sin(x * 7.3);
        const double below = y - ribbon;
        // Light falls off slowly below the ribbon and sharply above it: 0.1 below gives exp(−1.4)
        // ≈ 0.25, and 0.05 above gives exp(−2.25) ≈ 0.11.
        const double curtain = below > 0 ? std::exp(-below * 14) : std::exp(-below * below * 900);
        // This noise depends on x alone, which is what makes the streaks vertical.
        const double streaks = 0.4 + 0.6 * fractalNoise(x * 60, 0.5, 2, 421);
        // Ramps the aurora in over the first 0.3 of the width and out over the last 0.3.
        const double fade = smoothStep(0.0, 0.3, x) * smoothStep(canvas.aspect(), canvas.aspect() - 0.3, x);
        sky = mixColour(sky, hexColour(0x9CFFC8), std::min(1.0, curtain * streaks * fade * 0.55));
        // Moonlight from where the moon rises.
        const double mx = x - canvas.aspect() / 2, my = y - 0.38;
        // Moonlight is a soft disc around (aspect/2, 0.38) that adds at most 0.3 of the pale
        // green.
        return mixColour(sky, hexColour(0xE8FFD8), std::exp(-(mx * mx + my * my) * 14) * 0.3);
    });
    // Rolling hills, farther ones paler.
    constexpr Rgb HILL_FAR = hexColour(0x6E9E56);
    constexpr Rgb HILL_NEAR = hexColour(0x0E2E12);
    // Hills are drawn far to near, with bases at 0.62, 0.70, 0.78 and 0.86, so each nearer hill
    // covers the foot of the one behind it.
    for (int hill = 0; hill < 4; ++hill) {
        const double base = 0.62 + hill * 0.08;
        // The path starts and ends at y 1.01, just below the bottom edge, so no gap shows under
        // the fill.
        cairo_move_to(cr, 0, 1.01);
        for (int i = 0; i <= 200; ++i) {
            const double x = width * i / 200.0;
            const double swell = std::sin(x * (2.2 + hill) + hill * 1.9) * 0.5 + 0.5;
            const double n = fractalNoise(x * 3 + hill * 5, hill * 2.0, 3, 411 + hill);
            cairo_line_to(cr, x, base - 0.06 * swell - 0.04 * n);
        }
        cairo_line_to(cr, width, 1.01);
        cairo_close_path(cr);
        // hill/3 runs 0, 1/3, 2/3, 1 from the palest far hill to the darkest near one. Each hill
        // darkens to half brightness towards the bottom.
        const Rgb colour = mixColour(HILL_FAR, HILL_NEAR, hill / 3.0);
        setLinearSource(cr, 0, base - 0.1, 0, 1, {{0, colour}, {1, scaleColour(colour, 0.5)}});
        cairo_fill(cr);
    }
    // Fireflies.
    Scatter scatter{0xF1F1};
    for (int fly = 0; fly < 30; ++fly) {
        const double x = scatter.between(0.03, width - 0.03), y = scatter.between(0.58, 0.97);
        addRadialLight(cr, x, y, scatter.between(0.012, 0.03), hexColour(0xE8FF8A), 0.9);
    }
}

namespace {

void drawGrassBlade(cairo_t* cr, double x, double height, double lean, double thickness)
{
    // Builds only the path, which the caller fills. The feet start at y 1.02, below the canvas,
    // and the tip is at (x + lean, 1 − height).
    cairo_move_to(cr, x - thickness, 1.02);
    cairo_curve_to(cr, x - thickness * 0.6, 1 - height * 0.5, x + lean * 0.5, 1 - height * 0.85, x + lean, 1 - height);
    cairo_curve_to(cr, x + lean * 0.5 + thickness * 0.3, 1 - height * 0.8, x + thickness * 0.6, 1 - height * 0.45,
                   x + thickness, 1.02);
    cairo_close_path(cr);
}

void drawLeaf(cairo_t* cr, double x, double y, double length, double angle)
{
    // The leaf points along the rotated x axis from (x, y). Restore resets the transform, but the
    // path already built stays.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -length * 0.35, length * 0.75, -length * 0.3, length, 0);
    cairo_curve_to(cr, length * 0.75, length * 0.3, length * 0.3, length * 0.35, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void drawVine(Canvas& canvas, double startX, double direction, uint32_t seed)
{
    cairo_t* cr = canvas.cr();
    Scatter scatter{seed};
    cairo_move_to(cr, startX, -0.01);
    // The stem curves from just above the top edge to (startX ± 0.25, 0.42). Direction 1 grows to
    // the right and −1 to the left.
    const double endX = startX + direction * 0.25, endY = 0.42;
    cairo_curve_to(cr, startX + direction * 0.02, 0.15, endX - direction * 0.12, 0.2, endX, endY);
    cairo_set_line_width(cr, 0.008);
    setColour(cr, hexColour(0x0C240C));
    cairo_stroke(cr);
    for (int leaf = 0; leaf < 14; ++leaf) {
        // Leaves sit at the middles of 14 equal steps of t along a cubic formula close to the
        // stem.
        const double t = (leaf + 0.5) / 14;
        // Along the same curve, near enough for leaves.
        const double x =
            startX + direction * (0.02 * 3 * t * (1 - t) * (1 - t) + 0.13 * 3 * t * t * (1 - t) + 0.25 * t * t * t);
        const double y = -0.01 + 0.15 * 3 * t * (1 - t) * (1 - t) + 0.2 * 3 * t * t * (1 - t) + 0.43 * t * t * t;
        const double side = leaf % 2 == 0 ? 1 : -1;
        // Leaves alternate sides. The base angle is mirrored for a leftward vine, then turned 0.6
        // to 1.1 radians towards the leaf's side.
        const double angle = (direction > 0 ? 0.3 : PI - 0.3) + side * scatter.between(0.6, 1.1);
        drawLeaf(cr, x, y, scatter.between(0.05, 0.08), angle);
        setLinearSource(cr, x - 0.05, y - 0.05, x + 0.05, y + 0.05,
                        {{0, hexColour(0x4E8A32)}, {1, hexColour(0x0E2E10)}});
        // Each leaf is filled on its own because each has its own gradient.
        cairo_fill(cr);
    }
}

}  // namespace

void drawMeadowFrame(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    Scatter scatter{0x6A55};
    // Blades spread 0.02 past each edge so both sides are fully covered. Blades and then flowers
    // take values from the one scatter in turn, so changing a count or a draw shifts everything
    // that follows.
    for (int blade = 0; blade < 260; ++blade) {
        const double x = scatter.between(-0.02, width + 0.02);
        // Taller at the sides, low in the middle, where the moon sits.
        const double side = std::abs(x / width - 0.5) * 2;
        // side is 0 in the middle and 1 at the edges. At an edge, 0.18 × next() is added to the
        // 0.06 to 0.14 base height; in the middle nothing is added.
        const double height = scatter.between(0.06, 0.14) + 0.18 * side * side * scatter.next();
        drawGrassBlade(cr, x, height, scatter.between(-0.05, 0.05), scatter.between(0.006, 0.012));
        const double shade = scatter.between(0.0, 1.0);
        setLinearSource(cr, 0, 1 - height, 0, 1,
                        {{0, mixColour(hexColour(0x3E7A2A), hexColour(0x6EA844), shade)}, {1, hexColour(0x061206)}});
        cairo_fill(cr);
    }
    // A few flowers on long stalks above the grass.
    for (int flower = 0; flower < 14; ++flower) {
        const double x = scatter.between(0.03, width - 0.03);
        const double top = 1 - scatter.between(0.08, 0.2);
        cairo_move_to(cr, x, 1.01);
        cairo_curve_to(cr, x - 0.01, top + 0.08, x + 0.01, top + 0.04, x, top);
        cairo_set_line_width(cr, 0.004);
        setColour(cr, hexColour(0x1E4A18));
        cairo_stroke(cr);
        const Rgb petals = flower % 3 == 0   ? hexColour(0xFFF6D8)
                           : flower % 3 == 1 ? hexColour(0xFFB6D0)
                                             : hexColour(0xD8C8FF);
        for (int petal = 0; petal < 5; ++petal) {
            // Adding the flower index turns each flower's five petals by a different angle.
            const double angle = petal * 2 * PI / 5 + flower;
            // A new sub-path for each petal keeps cairo from joining the circles with a line, and
            // all five fill together.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + std::cos(angle) * 0.011, top + std::sin(angle) * 0.011, 0.008, 0, 2 * PI);
        }
        setColour(cr, petals);
        cairo_fill(cr);
        cairo_arc(cr, x, top, 0.006, 0, 2 * PI);
        setColour(cr, hexColour(0xFFD23A));
        cairo_fill(cr);
    }
    // Mirrored vines hang from the two top corners, each with its own seed.
    drawVine(canvas, 0.03, 1, 0x7111);
    drawVine(canvas, width - 0.03, -1, 0x7222);
}

}  // namespace pictures
