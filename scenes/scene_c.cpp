#include "scenes/scene_c.h"

SceneC sceneC;

void SceneC::draw() {}
