#include "scenes/scene_eh.h"

SceneH sceneH;

void SceneE::draw(int) {}

void SceneH::init()
{
    time = 0;
    state = 0;
}
void SceneH::draw() {}
