#include "scenes/scene_b.h"

SceneB sceneB;

void SceneB::init() { time = 0; }
void SceneB::draw() {}
