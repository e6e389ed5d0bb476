/*
 * Runs the hub scene for tests without drawing, on content it generates itself. SetUp resets the
 * process-wide singletons and points file lookup at a folder of the test's own and at resources
 * shared by the whole run; TearDown resets them again for the tests that follow. A test calls
 * start or startSettled, moves time on with ticks or seconds and sends touches through the
 * director's dispatcher. What happened is then read from the audio call log, the Java peer's
 * requests and the captured log.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/TouchDispatcher.h"
#include "host/java/native/JavaPeer.h"
#include "platform/BridgeNatives.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"
#include "support/GameWorld.h"
#include "support/JavaTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

// The hub against the real VM and the bridge's Java peer, on content of
// known sizes: a room of 1000 + 600 + 600 points in a 768 x 1152 view at
// scale 1 and 160 dpi, so the drag range is [-332, 1100] and the room rests
// in [-307, 1075]; stations 300 points square (the book 100), decorations
// 20 square. A test's own pictures go into the writable folder, which is
// searched first.
class HubTest : public testsupport::JavaTest {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    // The two ends are 2200 - 768 = 1432 points apart. For a room placed by its middle, 1100 puts
    // the left edge at 0 and -332 puts the right edge at 768.
    static constexpr float kMinX = -332.f;
    static constexpr float kMaxX = 1100.f;
    static constexpr float kCentreY = 576.f;
    // One touch id for the helpers below, so that down, move and up belong to the same finger.
    static constexpr int kTouch = 3;

    void SetUp() override {
        JavaTest::SetUp();
        // Registering natives needs a running VM, so this follows the base class's SetUp.
        ASSERT_TRUE(registerBridgeNatives());
        // The first call in a run writes the content. An empty path means that its folder could
        // not be made.
        ASSERT_FALSE(resources().empty());
        eng::Director& d = eng::Director::getInstance();
        d.setDrawingEnabled(false);
        // Design size and frame size are equal, which gives the scale of 1 that the expected
        // positions are worked out with.
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        d.getView().setFrameSize(eng::Size(768, 1152));
        ASSERT_FALSE(writable.path().empty());
        eng::FileUtils& files = eng::FileUtils::getInstance();
        // Reset before the roots and search paths are set, since it would undo them afterwards.
        files.reset();
        files.setResourceRoot(resources());
        files.setWritablePath(writable.path());
        files.setSearchPaths({writable.path(), "image", "datalist", "fonts", "particles"});
        // Reloaded once the writable path points into this test's folder, so the store does not
        // carry over values from another one.
        eng::UserDefault::getInstance().reload();
        testsupport::GameWorld::settleAudio(kSounds);
        eng::AudioEngine::getInstance().reset();
        eng::NotificationCenter::getInstance().reset();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::ArmatureDataManager::getInstance().purge();
        eng::Device::reset();
        // Clears the started flag and the cached values first, so that start does not meet the
        // state of an earlier test.
        RXUtils::reset();
        RXUtils::start("salon", 0);
        JNICommon::reset();
        host::JavaPeer::reset();
        // Each test gets a later time than the one before, so a tap time kept in a static cannot
        // hold back its first tap.
        eng::Clock::setFixed({testsupport::nextTestClockStart(), 0});
        // The saved position is static and outlives the scene. Setting it to "none" makes the hub
        // open as on a first visit, with the pan that startSettled waits for.
        MainScene::setSavedRoomPosition(eng::Vec2(MainScene::kNoSavedPosition, MainScene::kNoSavedPosition));
    }

    void TearDown() override {
        eng::Director& d = eng::Director::getInstance();
        // The director goes first, so that the scene is dealt with before the bridge, audio and
        // textures its nodes use are reset.
        d.reset();
        // The switch belongs to the shared director, so tests that do draw need it turned on
        // again.
        d.setDrawingEnabled(true);
        host::JavaPeer::reset();
        RXUtils::reset();
        JNICommon::reset();
        // Settling writes the mute flags, so it has to run while the writable path still points
        // into this test's folder, before the files are reset.
        testsupport::GameWorld::settleAudio(kSounds);
        eng::ArmatureDataManager::getInstance().purge();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::NotificationCenter::getInstance().reset();
        eng::AudioEngine::getInstance().reset();
        eng::Device::reset();
        eng::FileUtils::getInstance().reset();
        eng::UserDefault::getInstance().reload();
        eng::Clock::setSource({});
        MainScene::setSavedRoomPosition(eng::Vec2(MainScene::kNoSavedPosition, MainScene::kNoSavedPosition));
        JavaTest::TearDown();
    }

    // A new hub scene running; its timers start with the first tick.
    MainScene* start() {
        eng::Scene* scene = MainScene::scene();
        eng::Director::getInstance().runWithScene(scene);
        ticks(1);
        return hubOf(scene);
    }
    // After the first-visit pan, touches on.
    MainScene* startSettled() {
        MainScene* hub = start();
        // The extra 0.1 s is about six ticks beyond the end of the pan, so a test does not begin
        // on its last frame.
        seconds(MainScene::kPanTime + 0.1);
        return hub;
    }

    static MainScene* hubOf(eng::Scene* scene) {
        // Relies on the hub being the scene's first child. No scene, an empty scene or a first
        // child of another type gives null.
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<MainScene*>(scene->getChildren().front());
    }
    static MainScene* runningHub() { return hubOf(eng::Director::getInstance().getRunningScene()); }

    static MiniGameNode* station(MainScene* hub, int idx) {
        for (eng::Node* c : hub->getRoomNode()->getChildren()) {
            // The room holds other nodes besides stations; the cast skips them. An index with no
            // station gives null, which a test should check before using the result.
            auto* n = dynamic_cast<MiniGameNode*>(c);
            if (n && n->getCurMiniGameIdx() == idx) return n;
        }
        return nullptr;
    }
    // Where a room point is on the screen.
    static eng::Vec2 onScreen(MainScene* hub, const eng::Vec2& roomPoint) {
        return hub->getRoomNode()->convertToWorldSpace(roomPoint);
    }

    static void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(kFrame);
    }
    // Rounds to the nearest tick: 0.1 s gives 6. Without the added half, a product just under a
    // whole number would lose a tick.
    static void seconds(double s) { ticks(static_cast<int>(s * 60.0 + 0.5)); }

    static eng::TouchDispatcher& touches() { return eng::Director::getInstance().getTouchDispatcher(); }
    static void down(const eng::Vec2& at) { touches().touchBegan(kTouch, at); }
    static void move(const eng::Vec2& to) { touches().touchMoved(kTouch, to); }
    static void up(const eng::Vec2& at) { touches().touchEnded(kTouch, at); }
    static void cancel(const eng::Vec2& at) { touches().touchCancelled(kTouch, at); }
    // No tick lies between the two calls, so the touch begins and ends within the same frame.
    static void tap(const eng::Vec2& at) {
        down(at);
        up(at);
    }

    // Design points that make this many inches on the screen.
    static float inches(float in) { return in * eng::Device::getDPI(); }

    static int played(const std::string& soundFile) {
        const std::string prefix = "playEffect sound/" + soundFile + ".mp3 ";
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        // rfind from position 0 can match only at the start, so this is a prefix test. With ".mp3"
        // in the prefix, asking for "button" does not count "button01".
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    static bool sounding(const std::string& soundFile) { return testsupport::GameWorld::sounding(soundFile + ".mp3"); }
    // The plain requests of one action, by their texts.
    static std::vector<std::string> sent(int action) {
        std::vector<std::string> out;
        for (const host::PeerRequest& r : host::JavaPeer::requests()) {
            // Requests of another kind that carry the same action number are left out. The texts
            // stay in the order in which the peer recorded them.
            if (r.kind == host::PeerRequest::Void && r.action == action) out.push_back(r.text);
        }
        return out;
    }

    bool logged(const std::string& part) const { return log.contains(part); }

    // A picture of its own for this test, ahead of the run's content.
    void writePicture(const std::string& name, int w, int h) const { savePicture(writable.file(name), w, h); }

    // Belongs to the fixture object, which is made anew for each test, so pictures written by one
    // test do not reach the next.
    testsupport::TempDir writable{"salon-hub"};
    // A member, so it exists before SetUp runs: lines logged while setting up are in it as well,
    // and a search with logged can find them.
    testsupport::LogCapture log;

private:
    // Used both to settle the audio and to write the sound files. A sound that a test expects to
    // hear has to be listed here, since the audio wrapper plays only files it can find.
    static constexpr const char* kSounds[] = {"bg_homepage", "button01", "button", "welcome_001", "common_011",
                                              "camera",      "close",    "popup"};

    static void savePicture(const std::string& path, int w, int h) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        eng::Image* image = eng::Image::createWithSize(w, h);
        std::uint8_t* px = image->getData();
        // Four bytes a pixel: the same colour throughout, with full alpha.
        for (std::size_t i = 0; i < image->getDataLen(); i += 4) {
            px[i] = 180;
            px[i + 1] = 90;
            px[i + 2] = 140;
            px[i + 3] = 255;
        }
        image->saveToFile(path);
    }
    // One bone showing the picture, one movement that holds still.
    static std::string armature(const std::string& name, const std::string& picture) {
        // The given name goes into both the armature and the animation data, which links the
        // movement to the skeleton, and "body" links the movement's single frame to the bone. The
        // picture's name has to be that of a file in the image folder.
        return R"({"armature_data":[{"name":")" + name +
               R"(","bone_data":[{"name":"body","parent":"","x":0,"y":0,"z":0,"cX":1,"cY":1,"kX":0,"kY":0,)"
               R"("display_data":[{"name":")" +
               picture +
               R"(","skin_data":[{"x":0,"y":0,"cX":1,"cY":1,"kX":0,"kY":0}]}]}]}],)"
               R"("animation_data":[{"name":")" +
               name +
               R"(","mov_data":[{"name":"idle","dr":30,"lp":true,"to":0,"drTW":30,)"
               R"("mov_bone_data":[{"name":"body","frame_data":[{"fi":0,"x":0,"y":0,"z":0,"cX":1,"cY":1,)"
               R"("kX":0,"kY":0,"dI":0}]}]}]}]})";
    }

    static void writeResources(const std::string& root) {
        // The widths matter: 600 + 1000 + 600 make the 2200 points behind the drag range. The
        // height of 8 only keeps the files small.
        savePicture(root + "/image/mains_cbg.jpg", 1000, 8);
        savePicture(root + "/image/mains_lbg.jpg", 600, 8);
        savePicture(root + "/image/mains_rbg.jpg", 600, 8);
        savePicture(root + "/image/mains_heartStore.png", 110, 100);
        savePicture(root + "/image/comm_heartFrame.png", 180, 70);
        savePicture(root + "/image/station.png", 300, 300);
        for (const char* p : {"mmb_open", "mmb_close", "mmb_music_on", "mmb_music_off", "mmb_camera", "mmb_home"})
            savePicture(root + "/image/" + p + ".png", 90, 90);
        savePicture(root + "/image/mmb_cameraEffect.png", 16, 16);
        savePicture(root + "/image/sharem_bg.png", 300, 450);
        savePicture(root + "/image/sharem_close.png", 70, 70);
        savePicture(root + "/image/sharem_share.png", 240, 90);
        savePicture(root + "/image/sharem_share_sel.png", 240, 90);
        savePicture(root + "/image/spo_bg.png", 170, 720);
        savePicture(root + "/image/spo_bg_frame.png", 170, 720);
        savePicture(root + "/image/spo_cellFrame.png", 116, 116);
        // The shop: slot 3 variant 1 for free, slot 7 variant 2 for 5 hearts.
        testsupport::writeFile(
            root + "/datalist/repairTableData.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>repairData_0</key><dict><key>res_repairIdx</key><integer>3</integer>"
            "<key>childType</key><integer>1</integer><key>heartPrice</key><integer>0</integer></dict>"
            "<key>repairData_1</key><dict><key>res_repairIdx</key><integer>7</integer>"
            "<key>childType</key><integer>2</integer><key>heartPrice</key><integer>5</integer></dict>"
            "</dict></plist>\n");
        savePicture(root + "/image/book.png", 100, 100);
        // The files take the names that MiniGameNode itself gives for each index, so the set
        // follows kStationCount. Only the book gets the smaller picture.
        for (int i = 0; i < MiniGameNode::kStationCount; ++i) {
            const std::string name = MiniGameNode::getArmatureNameByMGIdx(i);
            testsupport::writeFile(root + "/image/" + name + ".ExportJson",
                                   armature(name, i == MiniGameNode::kBookIdx ? "book.png" : "station.png"));
        }
        // 26 slots with 3 variants each make 78 pictures, so a decoration can be shown whichever
        // pair a test picks from these ranges.
        for (int slot = 0; slot < 26; ++slot) {
            for (int variant = 0; variant < 3; ++variant) {
                savePicture(root + "/image/msRepair_" + std::to_string(slot) + "_" + std::to_string(variant) + ".png",
                            20, 20);
            }
        }
        // Emission lasts 0.2 s and a particle lives 0.2 s, so an effect is over after about 0.4 s,
        // or 24 ticks.
        const std::string particle =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>4</integer><key>duration</key><real>0.2</real>"
            "<key>particleLifespan</key><real>0.2</real><key>emissionRate</key><real>8</real>"
            "</dict></plist>\n";
        for (const char* p : {"albumBook", "entryMiniGame", "changeEffectRect"})
            testsupport::writeFile(root + "/particles/" + p + ".plist", particle);
        testsupport::writeFile(root + "/fonts/numbers.fnt", testsupport::GameWorld::numbersFont());
        savePicture(root + "/fonts/numbers.png", 100, 12);
        // The three letters are not real audio: the files only have to exist for the sounds to be
        // played and logged.
        for (const char* sound : kSounds) testsupport::writeFile(root + "/sound/" + sound + ".mp3", "mp3");
    }

protected:
    // Written on first use, removed when the run ends.
    static const std::string& resources() {
        // Deriving from TempDir ties the content to the folder's lifetime. The check on the path
        // keeps files from being written to the root directory when the folder could not be made.
        struct Resources : testsupport::TempDir {
            Resources() : TempDir("salon-hubcontent") {
                if (!path().empty()) writeResources(path());
            }
        };
        // A local static is built once, on the first call, so the many pictures are written a
        // single time and later tests reuse them. Tests must not change this folder; their own
        // files go into `writable`.
        static const Resources folder;
        return folder.path();
    }
};

// Points a thousandth apart or closer.
inline ::testing::AssertionResult nearPoint(const eng::Vec2& a, const eng::Vec2& b) {
    // The axes are compared one by one, not by distance. A coordinate that is not a number fails
    // the comparison and so is reported as a failure.
    if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}
