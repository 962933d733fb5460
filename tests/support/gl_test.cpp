/*
 * Shared helpers for GL tests. A single offscreen context is opened once for the whole program.
 * Pixels are read back bottom row first, as GL stores them, and savePng flips them to top-down
 * through cairo. near and operator<< compare and print colours in gtest messages.
 */
#include "gl_test.h"

#include <cairo.h>

#include <cstdlib>
#include <ostream>

void GlTest::SetUpTestSuite()
{
    // SetUpTestSuite runs for every suite derived from GlTest. The static flag opens the context
    // only for the first suite, and later suites reuse it, since TearDownTestSuite leaves it open.
    static bool opened = false;
    if (opened) return;
    opened = true;
    ASSERT_TRUE(offscreenOpen(WIDTH, HEIGHT)) << "no offscreen GL context";
}

void GlTest::TearDownTestSuite() {}

Rgba GlTest::pixel(const std::vector<uint8_t>& pixels, int x, int y)
{
    // Four bytes per pixel, rows of WIDTH from the bottom. For example, (1, 0) starts at byte 4
    // and (0, 1) at byte 3200.
    const uint8_t* p = &pixels[(size_t(y) * WIDTH + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Rgba GlTest::readPixel(int x, int y)
{
    uint8_t p[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void GlTest::savePng(const std::string& path)
{
    std::vector<uint8_t> pixels = offscreenReadPixels();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            // Row 0 of the PNG is the top, so it reads GL row HEIGHT - 1.
            Rgba c = pixel(pixels, x, HEIGHT - 1 - y);
            // The stride can be wider than WIDTH * 4, so each row starts at y * stride.
            // CAIRO_FORMAT_RGB24 keeps one native 32-bit word per pixel, with red in bits 16 to 23
            // and the top byte unused.
            auto* out = reinterpret_cast<uint32_t*>(data + y * stride) + x;
            *out = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
        }
    // Cairo must be told that its data was written directly, before it encodes the surface.
    cairo_surface_mark_dirty(surface);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

bool near(Rgba a, Rgba b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, Rgba c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
