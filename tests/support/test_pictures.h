#pragma once
// Pictures made in the tests: GL textures of known texels, and small JPEGs.
#include "gl_test.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

inline constexpr Rgb WHITE = {255, 255, 255};
inline constexpr Rgb BLACK = {0, 0, 0};
inline constexpr Rgb RED = {255, 0, 0};
inline constexpr Rgb GREEN = {0, 255, 0};
inline constexpr Rgb BLUE = {0, 0, 255};

// The pixel that shows view point (x, y) of the orthographic 4:3 view on the
// fixture's 800 x 600 surface.
int columnOf(float x);
int rowOf(float y);
Rgba shownAt(float x, float y);

// A texture of width x height texels, rows bottom first, nearest filtering
// so that each texel shows unblurred.
GLuint makeTexture(int width, int height, const std::vector<Rgb>& texels);
GLuint makeSolidTexture(Rgb colour);

// Colour channels within tolerance; alpha is ignored, as the demo's window has none.
bool sameColour(Rgba shown, Rgb expected, int tolerance = 2);

// Baseline JPEG of one colour.
std::vector<unsigned char> encodeJpeg(int width, int height, Rgb colour);
// Baseline JPEG whose upper half (its first rows) is one colour and lower half
// another; grey keeps only the red of each, as a one-channel picture.
std::vector<unsigned char> encodeJpeg(int width, int height, Rgb upper, Rgb lower, bool grey = false);

// Empties the texture table, deleting what the previous test left in it.
void clearTextureSlots();

// Where the tests leave pictures for a person to look at.
std::string picturePath(const std::string& name);
