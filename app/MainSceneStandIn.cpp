#include "app/MainScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

// Until the hub exists, play leads to an empty scene.
eng::Scene* MainScene::scene() {
    eng::engineLog("MainScene: the hub is not built yet; an empty scene stands in");
    return eng::Scene::create();
}
