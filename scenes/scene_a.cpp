#include "scenes/scene_a.h"

SceneA sceneA;

void SceneA::init() { time = 0; phase = 0; }
void SceneA::update() {}
void SceneA::draw() {}
void SceneA::free() {}
