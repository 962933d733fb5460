#pragma once

// The two fixed views every scene draws in. Any mode but PROJECTION_PERSPECTIVE
// gives the orthographic one.
constexpr int PROJECTION_ORTHO = 0;
constexpr int PROJECTION_PERSPECTIVE = 1;

// Sets the viewport, a 4:3 projection (whatever width and height are) and an
// identity modelview matrix. In both modes a 4/3 x 1 half-size quad at z = -1
// fills the screen.
void setProjection(int mode, int width, int height);

constexpr int LAYER_MASKED = 0;   // mask pass multiplies, image pass adds
constexpr int LAYER_BLENDED = 1;  // one pass with srcFactor / dstFactor

// One picture drawn as a quad centred on the current origin. Start every
// record with setDefaults() and change only what the drawing needs.
struct Layer {
    float halfWidth;
    float halfHeight;
    float alpha;    // of the white vertex colour that modulates the picture
    int imageSlot;  // texture slot of the picture
    int maskSlot;   // texture slot of the mask, masked mode only
    int blendMode;  // LAYER_MASKED or LAYER_BLENDED
    int srcFactor;  // GL blend factors of blended mode
    int dstFactor;
    int depthTest;  // 0 disables, 1 enables, anything else leaves the depth test alone
    int sphereMap;  // 1: texture coordinates from sphere-map generation

    void setDefaults();
    // Leaves texturing and blending off and the modelview matrix as it found it.
    void draw() const;
    // True when blending would give the picture's own colours anyway.
    bool opaque() const;
};

// A picture of the given half size with the defaults (blended, alpha 1).
Layer sizedLayer(int imageSlot, float halfWidth, float halfHeight);
// A picture cut out by its mask, which is always the slot after it.
Layer maskedLayer(int imageSlot, float halfWidth, float halfHeight);
// A picture with the defaults that covers the whole view when drawn at the origin.
Layer fullViewLayer(int imageSlot);

// Draws layer centred on (x, y, z) of the current frame and leaves the
// modelview matrix as it found it.
void drawLayerAt(const Layer& layer, float x, float y, float z);
