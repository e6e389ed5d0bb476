#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ContentList.h"
#include "Writers.h"
#include "audio/NQAudio.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleCache.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/TextureCache.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

// The game's folders in a temporary directory: content below "res" with the
// game's search paths, an empty writable folder and key-value store, fresh
// audio (the sound files the frame plays are there), the bridge started, a 768 x 1152 screen, a
// fixed clock and captured log lines. Content is written with the
// generator's own writers.
class FrameFolder {
public:
    FrameFolder() {
        std::filesystem::create_directories(res());
        std::filesystem::create_directories(writable());
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(res());
        files.setSearchPaths({"image", "datalist", "fonts", "particles"});
        files.setWritablePath(writable());
        eng::UserDefault::getInstance().reload();
        eng::AudioEngine::getInstance().reset();
        // Keyed sounds left over from an earlier test would block theirs.
        NQAudio::sound.stopAllSounds();
        eng::AudioEngine::getInstance().clearCallLog();
        eng::Device::reset();
        // Started as the launch does; the banner starts hidden.
        RXUtils::reset();
        JNICommon::reset();
        RXUtils::start("", 588);
        eng::Director& d = eng::Director::getInstance();
        d.setDrawingEnabled(false);
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        d.getView().setFrameSize(eng::Size(768, 1152));
        eng::Clock::setFixed({testsupport::nextTestClockStart(), 0});
        for (const char* s : {"sound/button.mp3", "sound/close.mp3", "sound/common_011.mp3", "sound/photo_004.mp3"})
            write("sound", s);
    }
    ~FrameFolder() {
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
    }

    std::string res() const { return dir.file("res"); }
    std::string writable() const { return dir.file("writable"); }
    std::string writableFile(const std::string& name) const { return writable() + "/" + name; }

    // One entry of the content list, written below res.
    void write(const std::string& kind, const std::string& path, const std::vector<std::string>& attrs = {}) {
        std::string line = kind + " " + path;
        for (const std::string& a : attrs) line += " " + a;
        content::ParseResult parsed = content::parseContentList(line);
        ASSERT_TRUE(parsed.errors.empty()) << line;
        const content::Entry& e = parsed.entries.at(0);
        std::string error;
        bool ok = false;
        if (kind == "picture") ok = content::writePicture(e, res(), error);
        else if (kind == "sound") ok = content::writeSound(e, res(), error);
        else if (kind == "particle") ok = content::writeParticle(e, res(), error);
        else if (kind == "armature") ok = content::writeArmature(e, res(), error);
        ASSERT_TRUE(ok) << line << ": " << error;
    }
    void picture(const std::string& name, int w, int h) {
        write("picture", "image/" + name, {"size=" + std::to_string(w) + "x" + std::to_string(h)});
    }

    static int playsOf(const std::string& file) {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    bool logged(const std::string& part) const { return log.contains(part); }

    static void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(1.f / 60.f);
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;

private:
};

// A test with the folder set up around a fresh director.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance().reset();
        folder = std::make_unique<FrameFolder>();
    }
    void TearDown() override {
        folder.reset();
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setDrawingEnabled(true);
    }

    std::unique_ptr<FrameFolder> folder;
};
