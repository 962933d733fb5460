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

// A texture of width x height texels, rows bottom first, nearest filtering
// so that each texel shows unblurred.
GLuint makeTexture(int width, int height, const std::vector<Rgb>& texels);
GLuint makeSolidTexture(Rgb colour);

// Colour channels within tolerance; alpha is ignored, as the demo's window has none.
bool sameColour(Rgba shown, Rgb expected, int tolerance = 2);

// Baseline JPEG of one colour.
std::vector<unsigned char> encodeJpeg(int width, int height, Rgb colour);

// Empties the texture table, deleting what the previous test left in it.
void clearTextureSlots();

// Where the tests leave pictures for a person to look at.
std::string picturePath(const std::string& name);
