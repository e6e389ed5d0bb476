/*
 * Turns a station index into a new mini-game scene and brings the player back to the hub. The
 * index picks a builder from a table; the builder allocates one layer and passes it through the
 * shared initialisation, and the finished layer goes into a fresh scene. The index is kept in a
 * static on the way in, and the way back reads it to tell the hub which game was finished.
 */
#include "frame/MiniGameController.h"

#include "app/MainScene.h"
#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "frame/PhotoAlbumGame.h"
#include "games/beauty/Dressup.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/NailSalon.h"
#include "games/beauty/Pedicure.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/Cleaning.h"
#include "games/hair/HairCut.h"
#include "games/hair/HairDye.h"
#include "games/hair/HairPerm.h"
#include "platform/JNICommon.h"

int MiniGameController::s_curMiniGameIdx = 0;

namespace {

template <class T>
eng::Layer* build() {
    return MiniGameController::initNewLayer(new T());
}

using Builder = eng::Layer* (*)();

// The position in this table is the index: entry 3 builds HairCut and entry 9 the album, matching
// kPhotoAlbumIdx. Too few entries would still compile and leave a null builder at the end.
constexpr Builder kBuilders[MiniGameController::kMiniGameCount] = {
    build<Pedicure>, build<NailSalon>, build<HairPerm>, build<HairCut>,  build<HairDye>,
    build<Dressup>,  build<Cleaning>,  build<CleanGame>, build<Makeup>, build<PhotoAlbumGame>,
};

}  // namespace

eng::Layer* MiniGameController::initNewLayer(eng::Layer* layer) {
    if (!layer) return nullptr;
    if (!layer->init()) {
        layer->cleanup();
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

eng::Scene* MiniGameController::sceneWithMiniGameIdx(int index) {
    if (index < 0 || index >= kMiniGameCount) {
        eng::engineLog("MiniGameController: no mini-game %d", index);
        return nullptr;
    }
    eng::Layer* layer = kBuilders[index]();
    if (!layer) {
        eng::engineLog("MiniGameController: mini-game %d could not be built", index);
        return nullptr;
    }
    // Written only once the layer exists, so a failed entry keeps the previous index. While a
    // layer initialises, getCurMiniGameIdx() therefore still gives the game before it.
    s_curMiniGameIdx = index;
    // A first step shows the banner again once it has settled; the album
    // shows none.
    JNICommon::hiddenAdmob();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0);
    JNICommon::showInterstitial(1);
    return scene;
}

void MiniGameController::gobackMainScene(bool completed) {
    NQAudio::sound.stopAllSounds();
    eng::Scene* hub = completed ? MainScene::sceneWithBackedHander(s_curMiniGameIdx) : MainScene::scene();
    if (hub) eng::Director::getInstance().replaceScene(hub, kFadeTime, eng::Color3B::black());
    else eng::engineLog("MiniGameController: no hub to return to");
    JNICommon::hiddenAdmob();
    JNICommon::showInterstitial(1);
}
