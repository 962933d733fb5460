/*
 * Builds pictures for the tests: GL textures from known Rgb texels, and JPEG bytes encoded in
 * memory with libjpeg. clearTextureSlots empties the shared texture table between tests. columnOf,
 * rowOf and shownAt turn view coordinates into surface pixels.
 */
#include "test_pictures.h"

#include "kit/texture_slots.h"

#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

GLuint makeTexture(int width, int height, const std::vector<Rgb>& texels)
{
    std::vector<uint8_t> rgba;
    // Each texel gets opaque alpha, four bytes in all.
    for (Rgb texel : texels) rgba.insert(rgba.end(), {texel.r, texel.g, texel.b, 255});
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are read tightly packed, with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's default minification filter uses mipmaps, and without them this texture would be
    // incomplete. Nearest filtering avoids that and keeps texels sharp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GLuint makeSolidTexture(Rgb colour) { return makeTexture(1, 1, {colour}); }

bool sameColour(Rgba shown, Rgb expected, int tolerance)
{
    // Alpha is zeroed on both sides so near compares only the colour channels.
    return near({shown.r, shown.g, shown.b, 0}, {expected.r, expected.g, expected.b, 0}, tolerance);
}

std::vector<unsigned char> encodeJpeg(int width, int height, Rgb colour)
{
    return encodeJpeg(width, height, colour, colour);
}

std::vector<unsigned char> encodeJpeg(int width, int height, Rgb upper, Rgb lower, bool grey)
{
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and sets size at jpeg_finish_compress. The bytes are copied out
    // and the buffer freed with free.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = JDIMENSION(width);
    compressor.image_height = JDIMENSION(height);
    compressor.input_components = grey ? 1 : 3;
    compressor.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that field must be set before this call.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 95, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    std::vector<unsigned char> upperRow, lowerRow;
    for (int x = 0; x < width; ++x) {
        // A grey picture has one sample per pixel, so only the red of each colour is kept.
        if (grey) {
            upperRow.push_back(upper.r);
            lowerRow.push_back(lower.r);
            continue;
        }
        upperRow.insert(upperRow.end(), {upper.r, upper.g, upper.b});
        lowerRow.insert(lowerRow.end(), {lower.r, lower.g, lower.b});
    }
    while (compressor.next_scanline < compressor.image_height) {
        // Integer halving gives an odd height its extra row in the lower colour. For example,
        // height 5 has rows 0–1 upper and rows 2–4 lower.
        const bool inUpperHalf = compressor.next_scanline < compressor.image_height / 2;
        JSAMPROW rows[1] = {inUpperHalf ? upperRow.data() : lowerRow.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::vector<unsigned char> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

void clearTextureSlots()
{
    for (unsigned int& slot : textureSlots) {
        // Deleting textures needs the GL context to be current.
        if (slot != 0) glDeleteTextures(1, &slot);
        slot = 0;
    }
}

std::string picturePath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(DEMO_BINARY_DIR) / "pictures_on_screen";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The view spans x in ±4/3 and y in ±1. For example, x = 0.5 gives (0.375 + 1) × 400 = 550, and y
// = 0 gives row 300.
int columnOf(float x) { return int(std::lround((x * 0.75f + 1) * float(GlTest::WIDTH / 2))); }
int rowOf(float y) { return int(std::lround((y + 1) * float(GlTest::HEIGHT / 2))); }
Rgba shownAt(float x, float y) { return GlTest::readPixel(columnOf(x), rowOf(y)); }
