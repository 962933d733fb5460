#pragma once
// Small 3DS scenes written for the model tests: a red box (400 units wide)
// at the origin seen by "Camera01" from 1000 units away, so that it fills the
// middle of the picture; tests add lights, nodes and materials before saving.
#include "model_writer.h"

#include <string>

ModelWriter boxScene(int frames);

// The material of the box's faces, as named in the box scene.
inline constexpr char BOX_MATERIAL[] = "Red";

// A mesh of one box under its own name, and its object node.
Lib3dsNode* addBox(ModelWriter& model, const char* name, Lib3dsNode* parent, const char* material);

// Finishes the scene, writes it under a name unique to this process, frees it
// and returns the path.
std::string saveScene(ModelWriter& model, const std::string& name);

// A copy of the first size bytes of a file, under a new name.
std::string cutCopy(const std::string& path, size_t size, const std::string& name);

// Where the real files made by other tools are, and whether they are there.
std::string sharedModelPath(const std::string& fileName);
// The same kind of files kept in the repository (licences allow it).
std::string keptModelPath(const std::string& fileName);
