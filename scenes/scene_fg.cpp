#include "scenes/scene_fg.h"

SceneF sceneF;
SceneG sceneG;

void SceneF::init() {}
void SceneF::update() {}
void SceneF::draw() {}
void SceneF::release() {}

void SceneG::init() {}
void SceneG::update() {}
void SceneG::draw() {}
void SceneG::release() {}
