#include "model_cases.h"

#include "models/model_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

// CTest runs the cases of one program side by side: each process writes its own files.
std::string modelPath(const ModelCase& model)
{
    return ::testing::TempDir() + "/content_" + std::to_string(getpid()) + "_" + model.fileName;
}

FilePtr savedAndLoaded(const ModelCase& model)
{
    FilePtr built(model.build());
    const std::string path = modelPath(model);
    FilePtr loaded(lib3ds_file_save(built.get(), path.c_str()) ? readModelFile(path.c_str()) : nullptr);
    std::remove(path.c_str());
    return loaded;
}
