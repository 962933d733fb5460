#pragma once
#include <cstdint>
#include <vector>

// A GL context without a display (SDL's offscreen driver, Mesa llvmpipe),
// rendering into a framebuffer object of the asked size. For tests and the
// capture tool; windowSwapBuffers() is then a no-op that leaves the picture
// in the framebuffer object.
bool offscreenOpen(int width, int height);

// The current picture as RGBA rows, bottom row first (GL's order).
std::vector<uint8_t> offscreenReadPixels();
