#include "shell/texture_loader.h"

#include "extractor/extractor.h"
#include "kit/data_files.h"
#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/view.h"
#include "shell/jpeg_header.h"

#include <GL/gl.h>
#include <IL/il.h>

#include <cstring>
#include <vector>

TextureLoader textureLoader = {{}, 0, 0, extractMember};

namespace {

constexpr int PICTURE_STEP_COUNT = 2 * PICTURE_COUNT;
static_assert(PICTURE_STEP_COUNT <= LOADING_STEP_COUNT);

constexpr float BAR_GROWTH_PER_STEP = 0.006f;

void drawLogo()
{
    glTranslatef(-0.33f, -0.18f, -1);
    sizedLayer(SLOT_LOADING_LOGO, 0.3f, 0.3f).draw();
}

// Starts at x = -0.6 and reaches -0.6 + 2 * halfLength.
void drawBar(float halfLength)
{
    glLoadIdentity();
    glTranslatef(-0.6f, -0.5f, -1);
    glTranslatef(halfLength, 0, 0);
    glColor3f(0.564f, 0.75f, 0.352f);
    glBegin(GL_QUADS);
    glVertex3f(halfLength, -0.009f, 0);
    glVertex3f(-halfLength, -0.009f, 0);
    glVertex3f(-halfLength, 0.009f, 0);
    glVertex3f(halfLength, 0.009f, 0);
    glEnd();
}

void drawBarFrame()
{
    glLoadIdentity();
    glTranslatef(0, -0.5f, -1);
    glLineWidth(1);
    glColor3f(0.7f, 0.7f, 0.7f);
    glBegin(GL_LINE_STRIP);
    glVertex3f(0.61f, -0.019f, 0);
    glVertex3f(-0.61f, -0.019f, 0);
    glVertex3f(-0.61f, 0.019f, 0);
    glVertex3f(0.61f, 0.019f, 0);
    glVertex3f(0.61f, -0.019f, 0);
    glEnd();
}

// The bound image's rows bottom first, as GL wants them; the decoder leaves
// them top first. The buffer is kept for the next picture.
const unsigned char* rowsBottomFirst(std::vector<unsigned char>& buffer)
{
    const unsigned char* data = ilGetData();
    if (ilGetInteger(IL_IMAGE_ORIGIN) != IL_ORIGIN_UPPER_LEFT) return data;
    const size_t rowSize = size_t(ilGetInteger(IL_IMAGE_WIDTH)) * 3;
    const size_t rows = size_t(ilGetInteger(IL_IMAGE_HEIGHT));
    buffer.resize(rowSize * rows);
    for (size_t row = 0; row < rows; ++row)
        std::memcpy(buffer.data() + row * rowSize, data + (rows - 1 - row) * rowSize, rowSize);
    return buffer.data();
}

// The bound image as a new texture, made as the image library's own GL upload
// makes it (RGB8, rows bottom first and packed tight, linear filtering, the
// texture left bound), without that library's further copies of every
// picture: they took a sixth of the time from start to the first frame.
GLuint uploadBoundImage()
{
    if (ilGetInteger(IL_IMAGE_FORMAT) != IL_RGB || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE)
        if (!ilConvertImage(IL_RGB, IL_UNSIGNED_BYTE)) return 0;
    static std::vector<unsigned char> flipped;
    const unsigned char* rows = rowsBottomFirst(flipped);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, ilGetInteger(IL_IMAGE_WIDTH), ilGetInteger(IL_IMAGE_HEIGHT), 0, GL_RGB,
                 GL_UNSIGNED_BYTE, rows);
    return texture;
}

}  // namespace

void TextureLoader::start()
{
    stepCount = 0;
    done = 0;
    ilInit();
    ilEnable(IL_CONV_PAL);
}

void TextureLoader::step()
{
    const int n = stepCount;
    ++stepCount;
    if (n < PICTURE_STEP_COUNT) {
        const int k = n / 2;
        PictureBuffer& picture = pictures[k];
        if (n % 2 == 0)
            extract(&picture.data, &picture.size, PICTURE_MEMBERS[k], DATA_ARCHIVE, DATA_PASSWORD);
        else
            loadTextureFromMemory(picture.data, picture.size, k);
    }
    if (stepCount >= LOADING_STEP_COUNT) done = 1;
}

void TextureLoader::drawLoadingScreen()
{
    clearScreen(0, 0, 0);
    glPolygonMode(GL_FRONT, GL_FILL);
    setProjection(PROJECTION_PERSPECTIVE, screenWidth, screenHeight);
    drawLogo();
    drawBar(float(stepCount) * BAR_GROWTH_PER_STEP);
    drawBarFrame();
}

bool pictureWithinBounds(const unsigned char* data, uint32_t size)
{
    JpegHeader header;
    if (!readJpegHeader(data, size, header)) return false;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    return header.width > 0 && header.height > 0 && header.width <= maxSide && header.height <= maxSide &&
           int64_t(header.width) * header.height <= MAX_PICTURE_PIXELS && header.scans <= MAX_PICTURE_SCANS;
}

void loadTextureFromMemory(const unsigned char* data, uint32_t size, int slot)
{
    // The decoder allocates what the header declares before it reads a
    // single pixel, and runs over the whole picture once per scan: a forged
    // header is refused before it gets there.
    if (!pictureWithinBounds(data, size)) return;
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // A picture that fails to decode gets no texture: the slot keeps its 0
    // rather than the placeholder texture the library would make.
    if (ilLoadL(IL_JPG, data, size)) textureSlots[slot] = uploadBoundImage();
    ilDeleteImages(1, &image);
}
