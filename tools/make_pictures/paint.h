#pragma once
// Drawing helpers shared by the artworks: fonts and styled text, glows,
// gradients and a few shapes. Coordinates are picture units (see canvas.h).
#include "canvas.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace pictures {

// A font file of the Debian font packages, loaded by path so that no font
// configuration on the machine can swap the typeface.
struct Font {
    const char* file;
};

// Geometric, wide capitals: the group's display face.
constexpr Font FONT_DISPLAY{"/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf"};
constexpr Font FONT_DISPLAY_LIGHT{"/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf"};
constexpr Font FONT_SCRIPT{"/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf"};
constexpr Font FONT_SANS{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr Font FONT_SANS_BOLD{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr Font FONT_MONO_BOLD{"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};

enum class Align { LEFT, CENTRE, RIGHT };

// Width of `text` set in `font` at `size` (the em height), with `tracking`
// extra units after every letter but the last.
double textWidth(cairo_t* cr, const Font& font, double size, const char* text, double tracking = 0);

// Adds the outlines of `text` to the current path, its baseline at y.
void textPath(cairo_t* cr, const Font& font, double size, const char* text, double x, double baseline, Align align,
              double tracking = 0);

struct TextStyle {
    Font font;
    double size;
    double tracking = 0;
    Rgb fillTop{1, 1, 1};
    Rgb fillBottom{1, 1, 1};
    double outlineWidth = 0;
    Rgb outline{0, 0, 0};
    double rimWidth = 0;  // a second outline around the first
    Rgb rim{1, 1, 1};
    double glowRadius = 0;
    double glowStrength = 0;
    Rgb glow{1, 1, 1};
    double shadowOffset = 0;
    double shadowAlpha = 0;
};

// Text with its glow, drop shadow, outline and a vertical fill gradient that
// runs over the capitals' height. Only text without glow follows a rotated or
// scaled canvas (see addGlow).
void drawText(Canvas& canvas, const TextStyle& style, const char* text, double x, double baseline, Align align);

using PathBuilder = std::function<void(cairo_t*)>;

// Fills the path in `colour`, blurs it by `radius` and adds it `strength` times
// onto the canvas: light spilling from a shape. The path is built in plain
// picture units, whatever transformation the canvas has at the time.
void addGlow(Canvas& canvas, const PathBuilder& path, Rgb colour, double radius, double strength);

// A radial light: `colour` at the centre falling smoothly to nothing at `radius`, added.
void addRadialLight(cairo_t* cr, double x, double y, double radius, Rgb colour, double strength);

using ColourStops = std::initializer_list<std::pair<double, Rgb>>;
void setLinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, ColourStops stops);
void setRadialSource(cairo_t* cr, double x, double y, double radius, ColourStops stops);
void setColour(cairo_t* cr, Rgb colour, double alpha = 1);

void roundedRectanglePath(cairo_t* cr, double x, double y, double width, double height, double radius);
// A star of `points` tips between radii `inner` and `outer`, first tip at `angle` (radians, 0 = up).
void starPath(cairo_t* cr, double x, double y, double outer, double inner, int points, double angle);
// A heart whose width is about 2 × size, centred on (x, y).
void heartPath(cairo_t* cr, double x, double y, double size);

// 0 below edge0, 1 above edge1, a smooth S between (edges may run downwards).
inline double smoothStep(double edge0, double edge1, double x)
{
    double t = (x - edge0) / (edge1 - edge0);
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return t * t * (3 - 2 * t);
}

// Makes another canvas of the same picture-unit size the source, so a
// per-pixel texture can fill any path.
void setCanvasSource(cairo_t* cr, const Canvas& texture);

// `size`, or smaller so that the text is at most `maxWidth` wide.
double fittedSize(cairo_t* cr, const Font& font, double size, const char* text, double maxWidth, double tracking = 0);

}  // namespace pictures
