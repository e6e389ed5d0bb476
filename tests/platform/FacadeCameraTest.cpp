/*
 * Follows a camera picture from the request through the Java peer and back to a layer of the
 * running scene. The peer is given its reply in advance; pumping it brings the answer to the
 * native side, and the next frame delivers it. CameraCallBackObject acts on tag 9001: it loads the
 * file, hands a sprite to the first direct child of the scene that is a MainMenuDelegate, and a
 * popup sound is played. The other tests call sendCameraResult themselves and see the outcome
 * without a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapturePictures.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/MainMenuDelegate.h"
#include "platform/CameraCallBackObject.h"
#include "platform/JNICommon.h"

using host::JavaPeer;

namespace fs = std::filesystem;

namespace {

// A layer of the running scene that listens as the hub would, noting the
// pictures it is handed.
class Listening : public eng::Layer, public MainMenuDelegate {
public:
    static Listening* create() {
        auto* layer = new Listening();
        layer->init();
        // The layer belongs to the autorelease pool, so a test has to add it to the scene to keep
        // it beyond the next frame.
        layer->autorelease();
        return layer;
    }
    void callBackForMagicOK(eng::Sprite* sprite) override {
        // A null sprite is noted as (-1, -1), so being called without a picture still shows up in
        // the sizes.
        sizes.push_back(sprite ? sprite->getContentSize() : eng::Size(-1, -1));
    }
    std::vector<eng::Size> sizes;
};

// Keeps every default, as the hub does for the camera's picture.
class KeepsDefaults : public eng::Layer, public MainMenuDelegate {
public:
    static KeepsDefaults* create() {
        auto* layer = new KeepsDefaults();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class FacadeCamera : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        const fs::path res = folder.file("res");
        fs::create_directories(res / "sound");
        // The content is no real sound; the tests count play calls in the engine's log instead of
        // listening to anything.
        std::ofstream(res / "sound" / "popup.mp3") << "mp3";
        eng::FileUtils::getInstance().setResourceRoot(res.string());
        NQUtils::addEffectOnce("sound/popup.mp3");
        // The fixture owns this reference and releases it in TearDown.
        listener = new CameraCallBackObject();
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        frames(1);
        taken = folder.file("taken.png");
        capturepictures::write(taken, 12, 8, {0, 0, 255, 255});
    }
    void TearDown() override {
        listener->release();
        eng::TextureCache::getInstance().removeAllTextures();
        BridgeTest::TearDown();
    }

    int popups() const {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            // Tests for a prefix, so whatever the log writes after the path does not matter.
            return c.rfind("playEffect sound/popup.mp3", 0) == 0;
        }));
    }

    CameraCallBackObject* listener = nullptr;
    eng::Scene* scene = nullptr;
    std::string taken;
};

TEST_F(FacadeCamera, PictureTakenReachesTheFirstListeningChildThroughTheJavaSide) {
    auto* first = Listening::create();
    auto* second = Listening::create();
    // A plain layer comes first to show that children which are not delegates are passed over.
    scene->addChild(eng::Layer::create());
    scene->addChild(first);
    scene->addChild(second);
    // An older picture under the same path must not stand in for the new one.
    capturepictures::write(taken, 4, 4, {0, 255, 0, 255});
    // Puts the 4 x 4 picture into the cache. The sizes differ so that the 12 x 8 expected below
    // can only come from reading the file again.
    ASSERT_NE(eng::TextureCache::getInstance().addImage(taken), nullptr);
    capturepictures::write(taken, 12, 8, {0, 0, 255, 255});

    const std::string shot = folder.file("shot.png");
    JavaPeer::setShotTempPath(shot.c_str());
    JavaPeer::setReply(30, taken, false);
    JNICommon::showCamera(capturepictures::solidSprite(6, 6, {255, 0, 0, 255}));
    EXPECT_EQ(JavaPeer::pump(), 1);
    EXPECT_TRUE(first->sizes.empty()) << "delivered on the next frame";
    frames(1);

    EXPECT_EQ(first->sizes, std::vector<eng::Size>{eng::Size(12, 8)});
    EXPECT_TRUE(second->sizes.empty());
    EXPECT_EQ(popups(), 1);
    EXPECT_TRUE(logged("CameraCallBackObject::sendCameraResult  tag = 9001"));

    // The listener is kept for the process: a second picture finds it again.
    JNICommon::showCamera(capturepictures::solidSprite(6, 6, {255, 0, 0, 255}));
    JavaPeer::pump();
    frames(1);
    // Two entries also show that the first answer was not delivered again.
    EXPECT_EQ(first->sizes.size(), 2u);
}

TEST_F(FacadeCamera, OtherTagsAreOnlyLogged) {
    auto* hub = Listening::create();
    scene->addChild(hub);
    // The path names a good picture, so only the tag can be the reason that nothing happens.
    listener->sendCameraResult(9000, taken.c_str());
    EXPECT_TRUE(hub->sizes.empty());
    EXPECT_EQ(popups(), 0);
    // The whole log is compared, so a second line from loading or delivering would fail.
    EXPECT_EQ(log.lines, std::vector<std::string>{"CameraCallBackObject::sendCameraResult  tag = 9000"});
}

TEST_F(FacadeCamera, MissingOrDamagedPictureReachesNoListenerAndPlaysNothing) {
    auto* hub = Listening::create();
    scene->addChild(hub);
    folder.write("damaged.png", "not a picture");
    const std::string damaged = folder.file("damaged.png");
    const std::string missing = folder.file("missing.png");
    // The cast gives all four entries one type; a bare nullptr beside strings would not let the
    // list's type be deduced.
    for (const char* path : {static_cast<const char*>(nullptr), "", missing.c_str(), damaged.c_str()}) {
        listener->sendCameraResult(9001, path);
        EXPECT_TRUE(hub->sizes.empty()) << (path ? path : "null");
    }
    // The sound depends on a picture that loads, so a failed load stays silent too.
    EXPECT_EQ(popups(), 0);
}

TEST_F(FacadeCamera, SceneWithoutAListeningChildIgnoresThePicture) {
    eng::Layer* holder = eng::Layer::create();
    auto* grandchild = Listening::create();
    holder->addChild(grandchild);
    scene->addChild(holder);
    listener->sendCameraResult(9001, taken.c_str());
    // Only direct children of the scene are searched, so a listener one level down is not found
    // and no sound is played either.
    EXPECT_TRUE(grandchild->sizes.empty());
    EXPECT_EQ(popups(), 0);

    // After the reset no scene is running, and the call must cope with that. The grandchild is not
    // touched again, as it may be gone with its scene.
    eng::Director::getInstance().reset();
    listener->sendCameraResult(9001, taken.c_str());
    EXPECT_EQ(popups(), 0);
}

TEST_F(FacadeCamera, HubKeepingTheDefaultsTakesThePictureAndDoesNothingWithIt) {
    auto* hub = KeepsDefaults::create();
    scene->addChild(hub);
    // The defaults are called through the interface, the way the camera listener reaches a layer.
    MainMenuDelegate* delegate = hub;
    EXPECT_FALSE(delegate->callBackForMagic());
    delegate->callBackForMagicCancel();
    listener->sendCameraResult(9001, taken.c_str());
    // The sound plays although the layer ignores the sprite, so it tells that a delegate was
    // found, not that the picture was used.
    EXPECT_EQ(popups(), 1);
    EXPECT_EQ(hub->getChildrenCount(), 0u);
}

}  // namespace
