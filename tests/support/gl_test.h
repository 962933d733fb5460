#pragma once
// GL tests run on SDL's offscreen driver (Mesa llvmpipe), one context for the
// whole test program, drawing into a framebuffer object.
#include "platform/offscreen.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    int r, g, b, a;
};

class GlTest : public ::testing::Test {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Pixel (x, y) with y counted from the bottom row, as GL counts it.
    static Rgba pixel(const std::vector<uint8_t>& pixels, int x, int y);
    static Rgba readPixel(int x, int y);
    // Writes the current picture as a PNG (rows flipped to top-down) for a person to look at.
    static void savePng(const std::string& path);
};

// True when a and b differ by at most tolerance in every channel.
bool near(Rgba a, Rgba b, int tolerance = 2);
std::ostream& operator<<(std::ostream& out, Rgba c);
