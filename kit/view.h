#pragma once

// The view every scene draws in: 4:3, y from -1 to 1, x from -4/3 to 4/3.

// A layer or quad this wide (single precision, as the scenes' own numbers
// are) covers the view from edge to edge.
constexpr float VIEW_HALF_WIDTH = 1.3333334f;

// The projections' horizontal bound, in the double precision that
// glOrtho and glFrustum take.
constexpr double VIEW_HALF_WIDTH_EXACT = 4.0 / 3.0;

// The five-digit pi the scenes' angles are computed with.
constexpr float PI_APPROX = 3.14159f;

// Clears colour (to red, green, blue and alpha 0) and depth: every scene's first step.
void clearScreen(float red, float green, float blue);

// A quad of one colour (the current one) centred on the origin at depth z,
// for fields, veils and flashes.
void drawFlatQuad(float halfWidth, float halfHeight, float z);

// Darkens the view towards black by alpha with a quad at depth -1, blended
// over what is there.
void drawBlackVeil(float halfWidth, float alpha);
