#pragma once
// Assembles a 3DS model in a lib3ds file: materials, meshes, cameras, lights
// and the keyframer's node tree with its tracks. Every node gets its id and
// its parent's id here, which lib3ds needs to write the hierarchy back.
#include "geometry.h"

#include <lib3ds/file.h>
#include <lib3ds/node.h>

struct Rgb {
    float r, g, b;
};

struct ModelWriter {
    Lib3dsFile* file = nullptr;
    Lib3dsWord nextNodeId = 0;
};

// A new file whose animation runs from frame 0 to frames.
ModelWriter beginModel(int frames);

void addMaterial(ModelWriter& model, const char* name, Rgb diffuse, Rgb specular, float shininess);

// Stores the mesh the way modelling packages do: points in world space around
// origin, and the mesh matrix that puts them there.
void addMesh(ModelWriter& model, const char* name, const MeshData& mesh, Vec3 origin);

// An object node drawing the mesh of the same name ("$$$DUMMY" for a pivot
// that draws nothing), placed at position at frame 0.
Lib3dsNode* addObjectNode(ModelWriter& model, const char* name, Lib3dsNode* parent, Vec3 position,
                          Vec3 pivot = {0, 0, 0}, const char* instance = "");

struct CameraNodes {
    Lib3dsNode* camera;
    Lib3dsNode* target;
};
// The camera record and its camera and target nodes, both at frame 0.
CameraNodes addCamera(ModelWriter& model, const char* name, Vec3 position, Vec3 target, float fovDegrees);

void addOmniLight(ModelWriter& model, const char* name, Vec3 position, Rgb colour);
void addSpotLight(ModelWriter& model, const char* name, Vec3 position, Vec3 target, Rgb colour);

// Keys. Rotation keys turn by angle (radians) about axis from the previous key's pose.
void addKey(Lib3dsLin3Track& track, int frame, Vec3 value);
void addRotationKey(Lib3dsQuatTrack& track, int frame, Vec3 axis, float angle);

// Whole turns about axis over frames, in quarter-turn keys, so the pose at
// the last frame is the pose at frame 0 and the loop has no seam.
void addSpin(Lib3dsQuatTrack& track, int frames, Vec3 axis, int turns);

// A closed path through values at even steps over frames; the spline's
// tangents wrap around, so motion runs on through the loop point.
void addLoop(Lib3dsLin3Track& track, int frames, const std::vector<Vec3>& values);

// Gives every object node without rotation or scale keys a neutral one (an
// empty track evaluates to zero scale) and prepares all tracks for evaluation.
void finishModel(ModelWriter& model);
