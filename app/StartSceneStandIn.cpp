/*
 * Provides StartScene::scene() as a bare scene with a log line. app/StartScene.cpp defines the
 * same function, so a program can link only one of the two.
 */
#include "app/StartScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

eng::Scene* StartScene::scene() {
    eng::engineLog("StartScene: the title scene is not built yet, showing an empty scene");
    return eng::Scene::create();
}
