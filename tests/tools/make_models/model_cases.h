#pragma once
// The two generated scenes, each saved with lib3ds and loaded back as the demo loads it.
#include "models.h"
#include "scene_geometry.h"

#include <lib3ds/file.h>

#include <memory>
#include <string>

struct ViewBackground {
    float r, g, b;
};

struct ModelCase {
    const char* fileName;
    Lib3dsFile* (*build)();
    ViewBackground background;  // the clear colour of the scene that shows the model
};

inline const ModelCase MODEL_CASES[] = {
    {"rirazaz2.3ds", buildGreetingsModel, {0.698f, 0.851f, 0.851f}},
    {"mond.3ds", buildMoonModel, {0.603f, 0.792f, 0.482f}},
};

struct FileDeleter {
    void operator()(Lib3dsFile* file) const { lib3ds_file_free(file); }
};
using FilePtr = std::unique_ptr<Lib3dsFile, FileDeleter>;

// Builds the model, writes it to a temporary file and reads it back.
FilePtr savedAndLoaded(const ModelCase& model);
// A temporary path of this process for the model's file.
std::string modelPath(const ModelCase& model);
