#pragma once

struct Lib3dsFile;
struct Lib3dsNode;

// One animated 3DS scene and its playback state. Lives inside a scene's
// static record, so it starts zeroed; load, advance and render drive it.
struct Model {
    const char* cameraName = nullptr;  // points into file's first camera unless set before load
    float currentFrame = 0;            // the frame render evaluates after drawing
    Lib3dsFile* file = nullptr;        // owned; never released

    // Returns only with a usable file: a missing, unreadable, incomplete or
    // camera-less file ends the process with status 1.
    void load(const char* path);
    // One frame on; past the file's last frame back to 0.
    void advance();
    // Draws the model through its camera over whatever is on screen, then
    // poses it for currentFrame. Leaves lighting, depth test and culling on.
    void render();
};

// Draws node's subtree, children first; builds a mesh's display list on its
// first drawing and keeps its id in the node's user slot.
void renderNode(Lib3dsNode* node, Lib3dsFile* file);

// Display lists compiled so far by every model: a frame after the first
// frame of a scene should add none.
extern int modelListsBuilt;
