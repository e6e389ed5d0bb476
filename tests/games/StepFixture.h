#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "audio/SoundTemplate.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/particles/ParticleCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameBase.h"
#include "host/DragPath.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

// A step layer on a running scene, as the game runs it: the build's
// placeholder content (content/content.list as the generator writes it),
// with a folder of the test's own pictures searched first; an empty
// writable folder and store; the sound table's files and the real audio
// controller; the bridge started; a clock that runs with game time; the
// log captured. Touches go through the director in screen pixels, one move
// a frame, as the host's script player sends them.
//
//   class HairPermTest : public StepTest {};
//   TEST_F(HairPermTest, TheShowerRubsTheHairIn) {
//       HairPerm* step = start<HairPerm>();
//       runFor(2.0);
//       drag({{663, 150}, {390, 340}}, 0.5);        // the cape onto its tip
//       runFor(3.0);
//       EXPECT_EQ(storedHearts(), 1);
//       EXPECT_EQ(step->stepIndex, 2);
//       ...
//       EXPECT_TRUE(layerAs<HairPerm1>());          // the layer now in the scene
//   }
//
// A fixture that needs another screen passes its frame size to the
// constructor (the visible area then starts away from the origin).
class StepTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    static constexpr int kFinger = 0;

    explicit StepTest(eng::Size frame = eng::Size(768, 1152)) : frame_(frame) {}

    void SetUp() override {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        d.getView().setFrameSize(frame_);
        ASSERT_FALSE(own_.path().empty());
        std::filesystem::create_directories(writable_.file("w"));
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(SALON_CONTENT_DIR);
        files.setSearchPaths({own_.path(), "image", "datalist", "fonts", "particles"});
        files.setWritablePath(writable_.file("w"));
        eng::UserDefault::getInstance().reload();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::ArmatureDataManager::getInstance().purge();
        eng::ParticleCache::getInstance().purge();
        eng::Device::reset();
        NQAudio::sound.stopAllSounds();
        NQUtils::stopBackgroundMusic();
        NQUtils::setIsBGMusicMute(false);
        NQUtils::setIsEffectMute(false);
        eng::AudioEngine::getInstance().reset();
        RXUtils::reset();
        JNICommon::reset();
        RXUtils::start("", 588);
        // Game time carries the clock, as in the host; each test starts
        // after the last button press of the run.
        clockStart_ = nextStart();
        eng::Clock::setSource([start = clockStart_] {
            const std::int64_t us = start * 1000000 +
                                    static_cast<std::int64_t>(eng::Director::getInstance().getTotalTime() * 1e6);
            return eng::TimeOfDay{us / 1000000, us % 1000000};
        });
        eng::AudioEngine::getInstance().clearCallLog();
        log.lines.clear();
    }

    void TearDown() override {
        eng::Director::getInstance().reset();
        eng::AutoreleasePool::current().drain();
        NQAudio::sound.stopAllSounds();
        NQUtils::stopBackgroundMusic();
        JNICommon::reset();
        RXUtils::reset();
        eng::ArmatureDataManager::getInstance().purge();
        eng::ParticleCache::getInstance().purge();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::AudioEngine::getInstance().reset();
        eng::UserDefault::getInstance().reload();
        eng::FileUtils::getInstance().reset();
        eng::Device::reset();
        eng::Clock::setSource({});
        eng::Director::getInstance().setDrawingEnabled(true);
    }

    // ---- The layer ---------------------------------------------------------
    // Built as the controller or the step before builds it, alone in a new
    // running scene. Null (a test failure) when its init fails.
    template <class T>
    T* start() {
        return run(new T());
    }
    // The same for a step the test allocated (with settings of its own);
    // takes over the new object's reference.
    template <class T>
    T* run(T* step) {
        if (!step->init()) {
            ADD_FAILURE() << "the step's init failed";
            step->cleanup();
            step->release();
            return nullptr;
        }
        step->autorelease();
        scene = eng::Scene::create();
        scene->addChild(step);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
        return step;
    }
    // The step layer now in the scene (the first MiniGameBase child).
    MiniGameBase* layerInScene() const {
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* step = dynamic_cast<MiniGameBase*>(child)) return step;
        return nullptr;
    }
    template <class T>
    T* layerAs() const {
        return dynamic_cast<T*>(layerInScene());
    }
    bool leftForTheHub() const { return eng::Director::getInstance().getRunningScene() != scene; }
    // Between the cases of a table: the scene and all in it gone, and the
    // director as at the start (its reset would draw every later frame).
    static void startOver() {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        eng::AutoreleasePool::current().drain();
    }

    // ---- Time ----------------------------------------------------------------
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(kFrame);
    }
    // Whole frames, the last one reaching the time.
    static void runFor(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // ---- Touches, in design points ----------------------------------------
    static eng::Vec2 screen(const eng::Vec2& design) {
        return eng::Director::getInstance().getView().designToScreen(design);
    }
    static void touchDown(const eng::Vec2& at, int id = kFinger) {
        eng::Director::getInstance().touchBegan(id, screen(at));
    }
    static void touchMove(const eng::Vec2& at, int id = kFinger) {
        eng::Director::getInstance().touchMoved(id, screen(at));
    }
    static void touchUp(const eng::Vec2& at, int id = kFinger) {
        eng::Director::getInstance().touchEnded(id, screen(at));
    }
    static void touchCancel(const eng::Vec2& at, int id = kFinger) {
        eng::Director::getInstance().touchCancelled(id, screen(at));
    }
    // Down, a frame, up.
    static void tap(const eng::Vec2& at) {
        touchDown(at);
        frames(1);
        touchUp(at);
    }
    // The finger along the points at an even speed, one move a frame, then
    // a frame and the lift, as the script player's drag.
    static void drag(const std::vector<eng::Vec2>& points, double seconds) {
        const host::DragPath path(points);
        const int n = std::max(1, static_cast<int>(std::round(seconds * 60.0)));
        touchDown(path.start().vec2());
        for (int i = 1; i <= n; ++i) {
            frames(1);
            touchMove(path.at(static_cast<double>(i) / n).vec2());
        }
        frames(1);
        touchUp(path.end().vec2());
    }

    // ---- What was stored and heard ---------------------------------------
    static int storedHearts() { return HeartDataHander::getHasHeartNums(); }
    static const std::vector<std::string>& audioCalls() { return eng::AudioEngine::getInstance().getCallLog(); }
    static void clearAudio() { eng::AudioEngine::getInstance().clearCallLog(); }
    // Effects started from the file ("sound/common_001.mp3").
    static int playsOf(const std::string& file) {
        return static_cast<int>(std::count_if(audioCalls().begin(), audioCalls().end(), [&](const std::string& c) {
            return c.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    // Effects started from any of the key's files (keys can share files).
    static int heard(const std::string& key) {
        SoundTemplate::InitData();
        const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::getData(key);
        if (!row) return 0;
        int n = 0;
        std::size_t from = 0;
        while (from <= row->files.size()) {
            const std::size_t to = std::min(row->files.find(':', from), row->files.size());
            if (to > from) n += playsOf(row->files.substr(from, to - from));
            from = to + 1;
        }
        return n;
    }
    static int callsOf(const std::string& line) {
        return static_cast<int>(std::count(audioCalls().begin(), audioCalls().end(), line));
    }

    // ---- The test's own content, searched before the placeholders --------
    // A picture of straight-alpha pixels, named as the game names it.
    void writePicture(const std::string& name, int w, int h, const fixtures::PixelFn& pixel) const {
        eng::Image* image = fixtures::makeImage(w, h, pixel, false);
        ASSERT_TRUE(image->saveToFile(own_.file(name)));
    }
    void writePicture(const std::string& name, int w, int h, eng::Color4B colour = {255, 255, 255, 255}) const {
        writePicture(name, w, h, [colour](int, int) { return colour; });
    }
    // Hides a placeholder: a file of that name that is no picture.
    void breakFile(const std::string& name) const { own_.write(name, "not what it claims to be"); }
    bool logged(const std::string& part) const { return log.contains(part); }

    eng::Scene* scene = nullptr;
    testsupport::LogCapture log;

private:
    static std::int64_t nextStart() {
        static std::int64_t start = 1'650'000'000;
        start = std::max(start + 100'000,
                         static_cast<std::int64_t>(MenuItemSpritePem::getLastActivateTime()) + 1);
        return start;
    }

    eng::Size frame_;
    std::int64_t clockStart_ = 0;
    testsupport::TempDir own_{"salon-step-own"};
    testsupport::TempDir writable_{"salon-step-store"};
};
