// Pictures of the loading screen and of scene A (black clear colour).
#include "artworks.h"
#include "noise.h"
#include "paint.h"

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;

// The loading bar's green, so the logo and the bar belong together.
constexpr Rgb LOADER_GREEN{0.564, 0.75, 0.352};

void fillBlack(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
}

}  // namespace

void drawLoadingLogo(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    fillBlack(cr);
    const double cx = 0.5, cy = 0.47;
    addRadialLight(cr, cx, cy, 0.45, scaleColour(LOADER_GREEN, 0.35), 1);

    // Broken rings around the name, like a dial.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Three rings, starting at radius 0.3 and stepping out by 0.045, split into 3, 5 and 7 arcs.
    // Each arc covers 72% of its share of the circle, and the rest is gap. Each ring outward is
    // thinner (0.012, 0.009, 0.006), 20% whiter, less opaque (0.9, 0.65, 0.4) and turned a further
    // 0.7 radians, so the gaps do not line up.
    for (int ring = 0; ring < 3; ++ring) {
        const double radius = 0.3 + ring * 0.045;
        cairo_set_line_width(cr, 0.012 - ring * 0.003);
        setColour(cr, mixColour(LOADER_GREEN, {1, 1, 1}, ring * 0.2), 0.9 - ring * 0.25);
        for (int arc = 0; arc < 3 + ring * 2; ++arc) {
            const double start = arc * 2 * PI / (3 + ring * 2) + ring * 0.7;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, radius, start, start + 2 * PI / (3 + ring * 2) * 0.72);
            cairo_stroke(cr);
        }
    }

    TextStyle name{FONT_DISPLAY, 0.34};
    name.fillTop = hexColour(0xE8FFC8);
    name.fillBottom = hexColour(0x5E9A2A);
    name.outlineWidth = 0.006;
    name.outline = {1, 1, 1};
    name.glowRadius = 0.05;
    name.glowStrength = 1.2;
    name.glow = LOADER_GREEN;
    drawText(canvas, name, "ZOK", cx, cy + 0.12, Align::CENTRE);

    TextStyle title{FONT_DISPLAY_LIGHT, 0.06};
    title.tracking = 0.028;
    title.fillTop = title.fillBottom = hexColour(0xC9D8B8);
    drawText(canvas, title, "SIDEWINDS", cx, 0.93, Align::CENTRE);
}

void drawOpeningPicture(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    // The sun's centre is 0.02 above the horizon, at 62% of the width. With a radius of 0.17 its
    // lower part reaches below 0.64, where the dune ridges painted later cover it.
    const double horizon = 0.64;
    const double sunX = width * 0.62, sunY = horizon - 0.02;
    constexpr Rgb SKY_TOP = hexColour(0x0B0723);
    constexpr Rgb SKY_MIDDLE = hexColour(0x4A1A5C);
    constexpr Rgb SKY_LOW = hexColour(0xD9603B);
    constexpr Rgb SKY_HORIZON = hexColour(0xFFC46B);

    shadePixels(canvas, [&](double x, double y) {
        // t runs from 0 at the top to 1 at the horizon. The sky blends between a different pair of
        // colours over t = 0 to 0.55, 0.55 to 0.85 and 0.85 to 1.
        const double t = y / horizon;
        Rgb sky = t < 0.55   ? mixColour(SKY_TOP, SKY_MIDDLE, smoothStep(0, 0.55, t))
                  : t < 0.85 ? mixColour(SKY_MIDDLE, SKY_LOW, smoothStep(0.55, 0.85, t))
                             : mixColour(SKY_LOW, SKY_HORIZON, smoothStep(0.85, 1.0, t));
        // Thin veils of cloud pulled sideways by the wind.
        const double cloud = fractalNoise(x * 2.2, y * 14, 5, 11);
        // Cloud tints the sky by at most 35%, and the second smoothStep keeps it away from the top
        // of the sky.
        sky = mixColour(sky, scaleColour(SKY_LOW, 1.1), smoothStep(0.55, 0.8, cloud) * 0.35 * smoothStep(0.1, 0.8, t));
        // Stars in the dark upper sky.
        const uint32_t star = hashCell(static_cast<int>(x * 600), static_cast<int>(y * 450), 7);
        if (star % 997 == 0)
            sky = mixColour(sky, {1, 1, 1}, (1 - smoothStep(0.1, 0.5, t)) * ((star >> 12) % 100) / 100.0);
        // The sun's halo.
        const double dx = x - sunX, dy = (y - sunY) * 1.3;
        const double halo = std::exp(-(dx * dx + dy * dy) * 9);
        return mixColour(sky, SKY_HORIZON, halo * 0.55);
    });

    // The setting sun, cut by the stripes of the heat haze.
    cairo_save(cr);
    cairo_arc(cr, sunX, sunY, 0.17, 0, 2 * PI);
    // The clip to the sun disc limits both the gradient paint and the stripe rectangles to the
    // disc.
    cairo_clip(cr);
    setLinearSource(cr, 0, sunY - 0.17, 0, sunY + 0.17, {{0, hexColour(0xFFF3B0)}, {1, hexColour(0xFF6A3D)}});
    cairo_paint(cr);
    setColour(cr, SKY_LOW);
    // Six stripes, 0.02 apart, starting 0.11 above the centre and thickening from 0.002 to 0.013.
    // They are collected into one path and filled once in the low-sky colour, which cuts bars
    // across the disc.
    for (int stripe = 0; stripe < 6; ++stripe) {
        const double y = sunY - 0.11 + stripe * 0.02;
        cairo_rectangle(cr, sunX - 0.2, y, 0.4, 0.002 + stripe * 0.0022);
    }
    cairo_fill(cr);
    cairo_restore(cr);

    // Dune ridges, each nearer one darker and higher-contrast.
    constexpr Rgb DUNE_FAR = hexColour(0x7A3050);
    constexpr Rgb DUNE_NEAR = hexColour(0x12061A);
    for (int ridge = 0; ridge < 4; ++ridge) {
        // Each ridge's base is 0.075 lower than the last and its lift 0.035 larger: ridge 0 sits
        // at 0.64 with a lift of 0.05, ridge 3 at 0.865 with a lift of 0.155. Later ridges are
        // nearer and paint over the earlier ones.
        const double base = horizon + ridge * 0.075;
        const double lift = 0.05 + ridge * 0.035;
        auto crest = [&](double x) {
            // Squaring the noise sharpens the peaks. Each ridge gets its own offset and seed so
            // the crests differ, and the frequency drops from 1.4 to 0.8, so nearer ridges roll
            // more slowly.
            const double n = fractalNoise(x * (1.4 - ridge * 0.2) + ridge * 7.3, ridge * 3.1, 4, 23 + ridge);
            return base - lift * n * n * 1.6;
        };
        // The outline starts and ends at 1.01, just below the bottom edge, and samples the crest
        // at 241 points across the width.
        cairo_move_to(cr, 0, 1.01);
        for (int i = 0; i <= 240; ++i) cairo_line_to(cr, width * i / 240.0, crest(width * i / 240.0));
        cairo_line_to(cr, width, 1.01);
        cairo_close_path(cr);
        const Rgb colour = mixColour(DUNE_FAR, DUNE_NEAR, ridge / 3.0);
        setLinearSource(cr, 0, base - lift, 0, 1,
                        {{0, mixColour(colour, SKY_LOW, 0.35 - ridge * 0.1)}, {1, scaleColour(colour, 0.45)}});
        cairo_fill(cr);
        // The low sun catches each crest.
        for (int i = 0; i <= 240; ++i) cairo_line_to(cr, width * i / 240.0, crest(width * i / 240.0));
        cairo_set_line_width(cr, 0.0035 - ridge * 0.0005);
        setColour(cr, SKY_HORIZON, 0.55 - ridge * 0.1);
        cairo_stroke(cr);
    }

    // Wind: long, fine strokes sweeping across sky and sand.
    Scatter scatter{0x5EED};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int streak = 0; streak < 26; ++streak) {
        const double y = scatter.between(0.2, 0.95);
        const double x = scatter.between(-0.3, width * 0.8);
        const double length = scatter.between(0.35, 0.9);
        const double bend = scatter.between(-0.06, 0.03);
        cairo_move_to(cr, x, y);
        // The curve's control points sit bend below and then bend above the straight line, and it
        // ends half a bend off, making a gentle S.
        cairo_curve_to(cr, x + length * 0.33, y + bend, x + length * 0.66, y - bend, x + length, y + bend * 0.5);
        cairo_set_line_width(cr, scatter.between(0.0015, 0.004));
        setLinearSource(cr, x, 0, x + length, 0,
                        {{0, hexColour(0x000000)}, {0.5, scaleColour(SKY_HORIZON, 0.5)}, {1, hexColour(0x000000)}});
        // Additive drawing lets the streaks brighten whatever lies under them. The gradient is
        // black at both ends, so each streak fades in and out. The operator goes back to OVER
        // after every stroke, so later drawing composites normally.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_stroke(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    TextStyle credit{FONT_DISPLAY_LIGHT, 0.034};
    credit.tracking = 0.012;
    credit.fillTop = credit.fillBottom = hexColour(0xE9C9B0);
    drawText(canvas, credit, "ZOK  AT  KALTO <> MINEVALD", width - 0.05, 0.95, Align::RIGHT);
}

void drawLens(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    const double cx = 0.42, cy = 0.42, radius = 0.3;
    // Handle first, under the rim.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -PI / 4);
    // The rotation of -PI/4 turns the rectangle's +y direction towards the lower right. The handle
    // therefore starts 0.02 beyond the glass's radius and points down-right; the glass and rim
    // drawn later cover its joint.
    roundedRectanglePath(cr, -0.045, radius + 0.02, 0.09, 0.36, 0.04);
    setLinearSource(cr, -0.045, 0, 0.045, 0,
                    {{0, hexColour(0x2A1408)}, {0.4, hexColour(0x8A5A2E)}, {1, hexColour(0x1C0C04)}});
    cairo_fill(cr);
    cairo_restore(cr);
    // Glass.
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    setRadialSource(cr, cx - 0.08, cy - 0.1, radius * 1.3,
                    {{0, hexColour(0xD8F4FF)}, {0.5, hexColour(0x5FA8D8)}, {1, hexColour(0x10305A)}});
    cairo_fill(cr);
    // Faint rings at a quarter, a half and three quarters of the radius.
    for (int ring = 1; ring <= 3; ++ring) {
        cairo_arc(cr, cx, cy, radius * ring / 4.0, 0, 2 * PI);
        setColour(cr, {1, 1, 1}, 0.12);
        cairo_set_line_width(cr, 0.006);
        cairo_stroke(cr);
    }
    // Window reflection.
    cairo_save(cr);
    cairo_translate(cr, cx - 0.11, cy - 0.12);
    cairo_rotate(cr, -PI / 5);
    // The reflection is an ellipse 0.09 by 0.0405, turned by -PI/5. The restore comes before the
    // fill, so the shape keeps its squash.
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, 0.09, 0, 2 * PI);
    cairo_restore(cr);
    setColour(cr, {1, 1, 1}, 0.75);
    cairo_fill(cr);
    // Rim.
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    cairo_set_line_width(cr, 0.04);
    setLinearSource(cr, cx - radius, cy - radius, cx + radius, cy + radius,
                    {{0, hexColour(0xFFF6D0)}, {0.45, hexColour(0xB8892E)}, {1, hexColour(0x4A3008)}});
    cairo_stroke(cr);
}

void drawFlare(Canvas& canvas)
{
    // Drawn faint and spinning over black: everything fades to black well
    // inside the square so its corners never show.
    shadePixels(canvas, [](double x, double y) {
        const double dx = x - 0.5, dy = y - 0.5;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double angle = std::atan2(dy, dx);
        const double core = std::exp(-r * r * 260);
        const double glow = std::exp(-r * r * 30) * 0.8;
        // A thin bright ring at r = 0.3. The factor 38 sets its width: it falls to about 0.37 of
        // its peak about 0.026 either side.
        const double ring = std::exp(-std::pow((r - 0.3) * 38, 2)) * 0.35;
        // |cos(4 * angle)| peaks 8 times around the circle and |cos(9 * angle + 0.3)| peaks 18
        // times. The high powers narrow these peaks into rays, and the exp terms shorten them, the
        // short rays more steeply.
        const double longRays = 1.3 * std::pow(std::abs(std::cos(angle * 4)), 60) * std::exp(-r * 6.5);
        const double shortRays = std::pow(std::abs(std::cos(angle * 9 + 0.3)), 30) * std::exp(-r * 11) * 0.6;
        // The edges are passed to smoothStep in descending order, so this factor falls towards 0
        // as r grows from 0.36 to 0.49, before r reaches the square's half-width of 0.5.
        const double edge = smoothStep(0.49, 0.36, r);
        const double light = (core + glow + ring + longRays + shortRays) * edge;
        // The colour is pure white at the centre and blends to orange by r = 0.15.
        const Rgb warm = mixColour(hexColour(0xFF8A30), {1, 1, 1}, smoothStep(0.15, 0.0, r));
        return Rgb{warm.r * light, warm.g * light, warm.b * light};
    });
}

namespace {

// The bands of scene A are multiplied by themselves over white and later
// inverted: black letters on white read as white on black afterwards.
void drawBand(Canvas& canvas, const Font& font, double size, double tracking, const char* text)
{
    cairo_t* cr = canvas.cr();
    const double width = canvas.aspect();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Fine rules along both edges.
    setColour(cr, {0, 0, 0});
    for (double y : {0.07, 0.93}) {
        cairo_rectangle(cr, 0, y - 0.012, width, 0.024);
        cairo_fill(cr);
    }
    // Sixty ticks with half a spacing at each end, set just inside each rule. All of them are
    // filled in one call.
    for (int tick = 0; tick < 60; ++tick) {
        const double x = (tick + 0.5) * width / 60;
        cairo_rectangle(cr, x - 0.006, 0.1, 0.012, 0.05);
        cairo_rectangle(cr, x - 0.006, 0.85, 0.012, 0.05);
    }
    cairo_fill(cr);
    // A soft grey shadow gives the letters depth.
    cairo_save(cr);
    // The shadow is drawn first, shifted 0.035 down and right, so the black letters land on top of
    // it.
    cairo_translate(cr, 0.035, 0.035);
    // y is 0.5 plus 0.36 of the type size: about 0.78 for the group band (size 0.78) and about
    // 0.72 for presents (size 0.62).
    textPath(cr, font, size, text, width / 2, 0.5 + size * 0.36, Align::CENTRE, tracking);
    setColour(cr, {0.78, 0.78, 0.78});
    cairo_fill(cr);
    cairo_restore(cr);
    textPath(cr, font, size, text, width / 2, 0.5 + size * 0.36, Align::CENTRE, tracking);
    setColour(cr, {0, 0, 0});
    cairo_fill(cr);
}

}  // namespace

void drawGroupBand(Canvas& canvas) { drawBand(canvas, FONT_DISPLAY, 0.78, 0.24, "ZOK"); }

void drawPresentsBand(Canvas& canvas) { drawBand(canvas, FONT_DISPLAY_LIGHT, 0.62, 0.06, "presents"); }

void drawSpark(Canvas& canvas)
{
    shadePixels(canvas, [](double x, double y) {
        const double dx = x - 0.5, dy = y - 0.5;
        const double r2 = dx * dx + dy * dy;
        // The first glint term is narrow across x (factor 900) and long along y (factor 25), and
        // the second is the same turned 90 degrees; together they make a cross over the round
        // core.
        const double glint =
            std::exp(-dx * dx * 900) * std::exp(-dy * dy * 25) + std::exp(-dy * dy * 900) * std::exp(-dx * dx * 25);
        const double light = (std::exp(-r2 * 60) + 0.35 * glint) * smoothStep(0.5, 0.4, std::sqrt(r2));
        // Red and green are weighted below blue, which tints the spark blue-white.
        return Rgb{0.85 * light, 0.93 * light, light};
    });
}

}  // namespace pictures
