/*
 * Opens a GL context with no display and points all drawing at a framebuffer object of the asked
 * size, from which offscreenReadPixels reads the picture back. offscreenOpen starts SDL's
 * offscreen video driver, makes a hidden OpenGL window and context current, and marks
 * platformState as offscreen. It then attaches RGBA8 colour and 16-bit depth renderbuffers to a
 * framebuffer object and leaves that object bound. offscreenReadPixels takes its size from the
 * stored width and height, so before a successful open it returns an empty vector.
 */
#include "platform/offscreen.h"

#include "platform/sdl_state.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdio>

namespace {

struct Framebuffer {
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
};

Framebuffer framebuffer;

}  // namespace

bool offscreenOpen(int width, int height)
{
    // Keeps SDL from installing its own interrupt and terminate signal handlers, so the process
    // keeps the default handling of those signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_VideoInit("offscreen") != 0) {
        std::fprintf(stderr, "offscreen: %s\n", SDL_GetError());
        return false;
    }
    // The attributes must be set before the window and context are created, because SDL applies
    // them when it makes the context.
    requestDemoGLAttributes();
    platformState.window = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!platformState.window) {
        std::fprintf(stderr, "offscreen: %s\n", SDL_GetError());
        return false;
    }
    platformState.context = SDL_GL_CreateContext(platformState.window);
    if (!platformState.context || SDL_GL_MakeCurrent(platformState.window, platformState.context) != 0) {
        std::fprintf(stderr, "offscreen: %s\n", SDL_GetError());
        return false;
    }
    // Once this flag is set, windowSwapBuffers presents nothing, and the picture stays in the
    // framebuffer object.
    platformState.offscreen = true;

    // The window's own surface may be smaller than asked for; the picture lives here.
    framebuffer.width = width;
    framebuffer.height = height;
    glGenFramebuffers(1, &framebuffer.fbo);
    // The object stays bound after return, so all later drawing and the read in
    // offscreenReadPixels use it rather than the window's surface.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.fbo);
    glGenRenderbuffers(1, &framebuffer.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, framebuffer.colour);
    glGenRenderbuffers(1, &framebuffer.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "offscreen: framebuffer incomplete\n");
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

std::vector<uint8_t> offscreenReadPixels()
{
    // The size is computed in size_t; for example, 640 by 480 gives 640 * 480 * 4 = 1,228,800
    // bytes.
    std::vector<uint8_t> pixels(size_t(framebuffer.width) * framebuffer.height * 4);
    // Waits for all queued drawing to finish before the read.
    glFinish();
    // Packs rows with no padding, so the data matches the vector's width * 4 bytes per row
    // whatever pack state was set earlier.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, framebuffer.width, framebuffer.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
