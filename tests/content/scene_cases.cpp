/*
 * Builds the scene, saves it as a file under the test temp directory and loads it back, returning
 * null when the save fails.
 */
#include "scene_cases.h"

#include <gtest/gtest.h>

std::string scenePath(const SceneCase& scene) { return ::testing::TempDir() + "/content_" + scene.fileName; }

FilePtr savedAndLoaded(const SceneCase& scene) {
    FilePtr built(scene.build());
    const std::string path = scenePath(scene);
    if (!lib3ds_file_save(built.get(), path.c_str())) return nullptr;
    return FilePtr(lib3ds_file_load(path.c_str()));
}
