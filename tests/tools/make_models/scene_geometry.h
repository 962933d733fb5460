#pragma once
// Where the generated scenes put their points, seen from their first camera.
#include <lib3ds/file.h>

// Depth along the viewing direction of the first camera at the current
// evaluation, for a world-space point.
float viewDepth(Lib3dsFile* file, const float world[3]);

// World position of mesh point i of an object node, at the current evaluation.
void worldPoint(Lib3dsNode* node, Lib3dsMesh* mesh, int i, float out[3]);
