#pragma once
// The model tests' box scene (model_fixtures.h) for tests that cannot see the
// model writer: saved as path, ready for Model::load.
#include <string>

void saveBoxScene(const std::string& path);
