#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "audio/ConfigDataTemplate.h"
#include "audio/NQAudio.h"
#include "audio/SoundTemplate.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameBase.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

// A first step on a running scene, without pictures (each stands in as an
// empty sprite), with the music files and a writable folder of its own.
class FirstStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        d.getView().setFrameSize(eng::Size(768, 1152));
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(dir.path());
        files.setSearchPaths({"image", "datalist", "fonts", "particles"});
        std::filesystem::create_directories(dir.file("writable"));
        files.setWritablePath(dir.file("writable"));
        eng::UserDefault::getInstance().reload();
        eng::AudioEngine::getInstance().reset();
        // Every file of the sound table: the audio controller registers a
        // file once per run, so one missing here would stay silent for the
        // tests that run after in the same program.
        SoundTemplate::InitData();
        for (const auto& [key, row] : ConfigDataTemplate<SoundTemplate>::mapdata) {
            std::size_t from = 0;
            const std::string& files = row->files;
            while (from < files.size()) {
                const std::size_t to = std::min(files.find(':', from), files.size());
                if (to > from) dir.write(files.substr(from, to - from), "mp3");
                from = to + 1;
            }
        }
        NQUtils::stopBackgroundMusic();
        NQAudio::sound.stopAllSounds();
        // Started as the launch does; the banner starts hidden.
        RXUtils::reset();
        JNICommon::reset();
        RXUtils::start("", 588);
        eng::AudioEngine::getInstance().clearCallLog();
    }
    void TearDown() override {
        eng::Director::getInstance().reset();
        eng::AutoreleasePool::current().drain();
        NQUtils::stopBackgroundMusic();
        JNICommon::reset();
        RXUtils::reset();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::AudioEngine::getInstance().reset();
        eng::UserDefault::getInstance().reload();
        eng::FileUtils::getInstance().reset();
        eng::Director::getInstance().setDrawingEnabled(true);
    }

    // Built as the controller builds it, on a running scene.
    template <class T>
    T* start() {
        T* step = new T();
        EXPECT_TRUE(step->init());
        step->autorelease();
        scene = eng::Scene::create();
        scene->addChild(step);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
        return step;
    }
    void writePicture(const std::string& name, int w, int h) {
        std::filesystem::create_directories(dir.file("image"));
        eng::Image* image = fixtures::makeImage(w, h, [](int, int) { return eng::Color4B(255, 255, 255, 255); }, false);
        ASSERT_TRUE(image->saveToFile(dir.file("image/" + name)));
    }
    static void runFor(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            eng::Director::getInstance().tick(1.f / 60.f);
    }
    static bool musicStarted(const std::string& file) {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        return std::find(calls.begin(), calls.end(), "playBackgroundMusic sound/" + file + ".mp3 loop") != calls.end();
    }

    // What every first step does: its music, the chrome, touches at its
    // priority (-1: none), the banner once settled, and home on the back key.
    void expectFirstStep(MiniGameBase* step, const std::string& music, int touchPriority) {
        EXPECT_TRUE(musicStarted(music));
        EXPECT_FALSE(step->isLeaving);
        EXPECT_EQ(step->isTouchEnabled(), touchPriority >= 0);
        if (touchPriority >= 0) {
            EXPECT_EQ(step->getTouchPriority(), touchPriority);
            EXPECT_TRUE(step->isSwallowsTouches());
        }
        int menus = 0;
        for (eng::Node* c : step->getChildren()) menus += c->getZOrder() == MiniGameBase::kButtonMenuZ;
        EXPECT_EQ(menus, 1);
        runFor(0.65);
        EXPECT_TRUE(JNICommon::isBannerShown());
        eng::Director::getInstance().backKeyPressed();
        EXPECT_TRUE(step->isLeaving);
        // Kept, so the hub cannot take the scene's address.
        eng::RefGuard keep(scene);
        runFor(0.6);
        EXPECT_NE(eng::Director::getInstance().getRunningScene(), scene);
    }

    testsupport::TempDir dir;
    eng::Scene* scene = nullptr;
};
