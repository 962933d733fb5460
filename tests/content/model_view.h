#pragma once
// A plain view of a 3DS scene for looking at the generated models before the
// demo's own model renderer exists: the same camera, projection, light, material
// and node rules, drawn in immediate mode at one evaluated frame.
#include <lib3ds/file.h>

struct ViewBackground {
    float r, g, b;
};

// Evaluates the file at frame and draws it over a cleared background into the
// current GL context of width x height. Returns false if the first camera or
// its target node is missing (nothing drawn then).
bool drawModelView(Lib3dsFile* file, float frame, int width, int height, ViewBackground background);

// Depth along the viewing direction of the first camera at the current
// evaluation, for a world-space point.
float viewDepth(Lib3dsFile* file, const float world[3]);

// World position of mesh point i of an object node, at the current evaluation.
void worldPoint(Lib3dsNode* node, Lib3dsMesh* mesh, int i, float out[3]);
