// Scene E's one picture, 7.5 seconds alone on screen: a mirror ball over a
// lit dance floor, its beams in the haze, the crowd and a neon sign.
#include "artworks.h"
#include "noise.h"
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double HORIZON = 0.6;
constexpr Rgb FLOOR_COLOURS[5] = {hexColour(0xFF2E88), hexColour(0x2EC8FF), hexColour(0xFFD02E), hexColour(0x7A2EFF),
                                  hexColour(0x2EFF9A)};

Rgb floorAt(double x, double y, double centre)
{
    // Depth is 0.22/0.02 = 11 at the horizon (y 0.6) and 0.22/0.42 ≈ 0.52 at the bottom. This is
    // called only for y below the horizon, so the divisor is always above 0.02.
    const double depth = 0.22 / (y - HORIZON + 0.02);  // distance into the room
    // Scaling by depth narrows tiles towards the horizon, and the + 0.5 centres a tile under
    // centre.
    const double across = (x - centre) * depth * 2.2;
    const double tileX = across + 0.5, tileZ = depth * 2.0;
    const auto column = static_cast<int>(std::floor(tileX)), row = static_cast<int>(std::floor(tileZ));
    const uint32_t h = hashCell(column, row, 101);
    // The cell hash picks one of five colours. One tile in three is fully lit; the rest sit at
    // 0.22, 0.34, 0.46 or 0.58.
    const Rgb colour = FLOOR_COLOURS[h % 5];
    const double lit = (h >> 8) % 3 == 0 ? 1.0 : 0.22 + 0.12 * ((h >> 12) % 4);
    const double groutX = std::abs(tileX - column - 0.5), groutZ = std::abs(tileZ - row - 0.5);
    // Grout darkens the last 0.04 before a tile's edge and is full from 0.49 on.
    const double grout = smoothStep(0.46, 0.49, std::max(groutX, groutZ));
    // Fog fades distant tiles, to about 0.83 at the bottom and 0.02 at the horizon.
    const double fog = std::exp(-depth * 0.35);
    // Each tile glows brightest in its middle.
    const double middle = 1 - 0.5 * std::max(groutX, groutZ);
    Rgb tile = scaleColour(colour, lit * middle * fog);
    return mixColour(tile, hexColour(0x05020A), grout * 0.85);
}

void drawBeams(Canvas& canvas, double ballX, double ballY)
{
    // Beams go on their own canvas so they can be blurred before being added.
    Canvas beams(canvas.width(), canvas.height(), canvas.aspect());
    cairo_t* cr = beams.cr();
    Scatter scatter{0xBEA5};
    for (int beam = 0; beam < 14; ++beam) {
        // The 14 beams fan over −1.25 to 1.25 radians, one jittered beam per equal slot. Angle 0
        // points straight down, since x uses sin and y uses cos.
        const double angle = -1.25 + 2.5 * (beam + scatter.between(0.1, 0.9)) / 14;
        const double length = scatter.between(0.9, 1.4);
        const double spread = scatter.between(0.025, 0.05);
        const Rgb colour = FLOOR_COLOURS[beam % 5];
        cairo_move_to(cr, ballX, ballY);
        cairo_line_to(cr, ballX + std::sin(angle - spread) * length, ballY + std::cos(angle - spread) * length);
        cairo_line_to(cr, ballX + std::sin(angle + spread) * length, ballY + std::cos(angle + spread) * length);
        cairo_close_path(cr);
        // Alpha fades from 0.55 at the ball to 0 at the beam's end.
        cairo_pattern_t* fade = cairo_pattern_create_radial(ballX, ballY, 0, ballX, ballY, length);
        cairo_pattern_add_color_stop_rgba(fade, 0, colour.r, colour.g, colour.b, 0.55);
        cairo_pattern_add_color_stop_rgba(fade, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, fade);
        // Additive drawing makes crossing beams brighten.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    }
    blurCanvas(beams, 0.006);
    addCanvas(canvas, beams, 1.0);
}

void drawMirrorBall(Canvas& canvas, double ballX, double ballY, double radius)
{
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, ballX, 0);
    cairo_line_to(cr, ballX, ballY - radius);
    cairo_set_line_width(cr, 0.004);
    setColour(cr, hexColour(0x8A8AA0));
    cairo_stroke(cr);

    Canvas ball(canvas.width(), canvas.height(), canvas.aspect());
    shadePixels(ball, [&](double x, double y) {
        // nx, ny, nz is the sphere's surface normal, and latitude and longitude pick one of the 14
        // by 14 facets.
        const double nx = (x - ballX) / radius, ny = (y - ballY) / radius;
        const double r2 = nx * nx + ny * ny;
        if (r2 >= 1) return Rgb{0, 0, 0};
        const double nz = std::sqrt(1 - r2);
        const double latitude = std::asin(ny), longitude = std::atan2(nx, nz);
        const double rows = 14, columns = 14;
        // On the visible half, u runs from 7 to 21 and v from 0 to 14.
        const double u = (longitude / PI + 1) * columns, v = (latitude / PI + 0.5) * rows;
        const auto cellU = static_cast<int>(std::floor(u)), cellV = static_cast<int>(std::floor(v));
        const uint32_t h = hashCell(cellU, cellV, 202);
        // Each facet's brightness, 0.25 to 0.8, comes from the hash, and one facet in nine also
        // sparkles.
        const double facet = 0.25 + 0.55 * ((h & 255) / 255.0);
        const double edge = std::max(std::abs(u - cellU - 0.5), std::abs(v - cellV - 0.5));
        const double lightDot = std::max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz);
        const double spark = (h >> 8) % 9 == 0 ? 1.0 : 0.0;
        double light = facet * (0.3 + 0.7 * lightDot) + spark * 0.8;
        // Facet edges are darkened by up to 70%.
        light *= 1 - 0.7 * smoothStep(0.38, 0.5, edge);
        const Rgb tint = FLOOR_COLOURS[(h >> 16) % 5];
        return mixColour(scaleColour(hexColour(0xDADAF0), light), scaleColour(tint, light), 0.25);
    });
    // Pixels outside the sphere are black, and the circle fill keeps them off the picture.
    cairo_arc(cr, ballX, ballY, radius, 0, 2 * PI);
    setCanvasSource(cr, ball);
    cairo_fill(cr);
    addRadialLight(cr, ballX - radius * 0.35, ballY - radius * 0.4, radius * 0.6, {1, 1, 1}, 0.5);
}

void drawGlints(Canvas& canvas)
{
    cairo_t* cr = canvas.cr();
    Scatter scatter{0x611A7};
    for (int glint = 0; glint < 40; ++glint) {
        const double x = scatter.between(0.02, canvas.aspect() - 0.02);
        const double y = scatter.between(0.02, 0.95);
        const double size = scatter.between(0.006, 0.025);
        const Rgb colour = mixColour({1, 1, 1}, FLOOR_COLOURS[glint % 5], 0.4);
        addRadialLight(cr, x, y, size * 1.6, colour, 0.7);
        starPath(cr, x, y, size, size * 0.12, 4, 0);
        setColour(cr, {1, 1, 1}, 0.9);
        cairo_fill(cr);
    }
}

// Dancers against the floor's light: heads, shoulders, a few arms in the air.
void drawCrowd(cairo_t* cr, double width)
{
    Scatter scatter{0xC20D};
    setColour(cr, hexColour(0x030106));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int dancer = 0; dancer < 17; ++dancer) {
        // Each dancer sits in its own seventeenth of the width, jittered inside it.
        const double x = (dancer + scatter.between(0.2, 0.8)) * width / 17;
        const double top = scatter.between(0.8, 0.88);
        const double head = scatter.between(0.028, 0.036);
        const double sway = scatter.between(-0.02, 0.02);
        cairo_arc(cr, x + sway, top, head, 0, 2 * PI);
        cairo_fill(cr);
        // The body runs 0.3 down from just below the head, past the bottom edge.
        roundedRectanglePath(cr, x - head * 2.1, top + head * 1.2, head * 4.2, 0.3, head * 1.4);
        cairo_fill(cr);
        // A first draw below 0.55 gives two arms; otherwise a second draw below 0.5 gives one. The
        // extra draws shift every later scatter value, so a change here moves all the dancers
        // after this one.
        const int arms = scatter.next() < 0.55 ? 2 : scatter.next() < 0.5 ? 1 : 0;
        cairo_set_line_width(cr, head * 0.55);
        for (int arm = 0; arm < arms; ++arm) {
            // Shoulder, elbow out to the side, hand up high: cheering.
            const double side = arm == 0 ? -1 : 1;
            const double shoulderX = x + side * head * 1.7, shoulderY = top + head * 1.9;
            const double elbowX = shoulderX + side * head * scatter.between(0.8, 1.6);
            const double elbowY = top - head * scatter.between(0.2, 0.8);
            const double handX = elbowX + side * head * scatter.between(-0.4, 0.6);
            const double handY = elbowY - head * scatter.between(1.4, 2.0);
            cairo_move_to(cr, shoulderX, shoulderY);
            cairo_line_to(cr, elbowX, elbowY);
            cairo_line_to(cr, handX, handY);
            cairo_stroke(cr);
            cairo_arc(cr, handX, handY, head * 0.32, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
}

void drawNeonSign(Canvas& canvas)
{
    // One path lambda serves both the glow and the bright tube, so the two stay aligned.
    auto path = [](cairo_t* cr) { textPath(cr, FONT_SCRIPT, 0.115, "dance with me", 0.07, 0.16, Align::LEFT); };
    addGlow(canvas, path, hexColour(0xFF2E9A), 0.03, 1.6);
    cairo_t* cr = canvas.cr();
    path(cr);
    cairo_set_line_width(cr, 0.005);
    setColour(cr, hexColour(0xFFE4F4));
    cairo_stroke(cr);
}

}  // namespace

void drawDanceFloor(Canvas& canvas)
{
    const double width = canvas.aspect();
    const double ballX = width * 0.66, ballY = 0.2;
    shadePixels(canvas, [&](double x, double y) {
        if (y > HORIZON) return floorAt(x, y, ballX);
        // The room's back wall in the haze, lit from the ball.
        const double dx = x - ballX, dy = y - ballY;
        const double haze = fractalNoise(x * 3, y * 5, 4, 303);
        const double glow = std::exp(-(dx * dx + dy * dy) * 6);
        Rgb wall = mixColour(hexColour(0x07030F), hexColour(0x2A0E4A), haze * 0.7 + glow * 0.5);
        // The wall brightens over the 0.15 just above the horizon.
        wall = mixColour(wall, hexColour(0x3A1060), smoothStep(HORIZON - 0.15, HORIZON, y) * 0.6);
        // Light spilling from the floor along the horizon.
        return mixColour(wall, hexColour(0xC060FF), std::exp(-(HORIZON - y) * 60) * 0.5);
    });
    // The order matters: the beams go under the ball so they seem to start inside it, then come
    // the glints, the crowd silhouettes, and the sign on top.
    drawBeams(canvas, ballX, ballY);
    drawMirrorBall(canvas, ballX, ballY, 0.11);
    drawGlints(canvas);
    drawCrowd(canvas.cr(), width);
    drawNeonSign(canvas);
}

}  // namespace pictures
