#include "scenes/scene_d.h"

SceneD sceneD;

void SceneD::init() { time = 0; }
void SceneD::draw() {}
