/*
 * Sets up a small engine world for the stage prop tests: a running scene with one layer, a fixed
 * view size and clock, silent audio whose calls are logged, and a temporary resource folder. SetUp
 * resets the engine and fills in the sound files; the test then writes the counts and pictures it
 * needs before it builds a panel, and moves time with ticks or runFor. Sounds are checked through
 * the audio call log, and TearDown puts the engine's shared state back, since that state outlives
 * a single test.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/NQAudio.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "engine/image/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "frame/ItemCounts.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

// A running scene with a step-like layer at the origin, a 768 x 1152 design
// shown 1:1 at 160 dpi (the drag threshold is then 7 points), a fixed time
// of day moved on for every test, the audio module's call log, and a
// resource folder that each test fills with the pictures it needs.
class StagepropFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        // The reset comes first, because everything below changes shared engine objects and would
        // be undone by a later one.
        fixtures::resetEngine();
        auto& d = eng::Director::getInstance();
        d.setDrawingEnabled(false);
        d.getView().setFrameSize(eng::Size(768, 1152));
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        eng::Device::reset();
        eng::Clock::setFixed({testsupport::nextTestClockStart(), 0});
        eng::AudioEngine::getInstance().reset();
        // Keyed sounds block themselves while they last; each test starts quiet.
        NQAudio::sound.stopAllSounds();
        // From here on the engine finds resources in the test's own folder, so a picture the test
        // did not write is missing for the panel as well.
        eng::FileUtils::getInstance().setResourceRoot(folder.path() + "/");
        // The files hold just the text "mp3" and no audio data; they exist so that a sound looked
        // up by name is found.
        for (const char* file : {"button.mp3", "common_003.mp3", "common_005.mp3", "common_012.mp3",
                                 "common_014.mp3", "choose_001.mp3", "choose_002.mp3", "choose_003.mp3",
                                 "choose_004.mp3", "choose_005.mp3", "choose_006.mp3", "choose_007.mp3",
                                 "choose_008.mp3", "choose_009.mp3"})
            writeFile(std::string("sound/") + file, "mp3");
        scene = eng::Scene::create();
        step = eng::Layer::create();
        step->setPosition(eng::Vec2());
        scene->addChild(step);
        d.runWithScene(scene);
        // A tick of zero length lets the scene take effect without moving any action or timer on.
        d.tick(0.f);
    }

    void TearDown() override {
        NQAudio::sound.stopAllSounds();
        eng::AudioEngine::getInstance().reset();
        // An empty source ends the fixed clock, so later tests do not inherit this one's time.
        eng::Clock::setSource({});
        fixtures::resetEngine();
        // Drawing was switched off for these tests and has to be on again for suites that look at
        // pixels.
        eng::Director::getInstance().setDrawingEnabled(true);
    }

    void writeFile(const std::string& name, const std::string& data) const {
        const std::filesystem::path p = folder.file(name);
        // Names may contain folders, such as "sound/button.mp3", and a stream cannot create the
        // folder itself.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << data;
    }

    // An opaque picture of the size.
    void writePicture(const std::string& name, int w, int h) const {
        eng::Image* image = eng::Image::createWithSize(w, h);
        ASSERT_NE(image, nullptr);
        std::uint8_t* p = image->getData();
        // Four bytes a pixel: the first is given a colour value and the fourth, alpha, is 255,
        // which makes the picture opaque.
        for (int i = 0; i < w * h; ++i) {
            p[i * 4 + 0] = 200;
            p[i * 4 + 3] = 255;
        }
        // A failed assertion in a helper leaves only the helper; the test itself goes on and may
        // then fail for want of the picture.
        ASSERT_TRUE(image->saveToFile(folder.file(name))) << name;
    }

    // Item and icon names differ only in their prefix: item 1 of kind 0 is "spo_0_1.png" and its
    // icon is "spo_icon_0_1.png".
    static std::string item(int kind, int index) {
        return "spo_" + std::to_string(kind) + "_" + std::to_string(index) + ".png";
    }
    static std::string icon(int kind, int index) {
        return "spo_icon_" + std::to_string(kind) + "_" + std::to_string(index) + ".png";
    }

    // Writes one integer per kind, so {0, 8} becomes the key "stageprop_nestUseId_0" with 8.
    // Counts and pictures are written apart, so a test can name a count without giving the items
    // pictures.
    void writeCounts(const std::map<int, int>& counts) const {
        eng::Dictionary* dict = eng::Dictionary::create();
        for (const auto& [kind, n] : counts)
            dict->set("stageprop_nestUseId_" + std::to_string(kind), eng::Integer::create(n));
        ASSERT_TRUE(eng::PropertyList::writeDictionary(dict, folder.file(ItemCounts::kFileName)));
    }

    // The panel's own pictures: a 164 x 700 background, 90 x 80 button frames.
    void writePanelPictures() const {
        writePicture("spo_bg.png", 164, 700);
        writePicture("spo_bg_frame.png", 154, 700);
        writePicture("spo_btnFrame.png", 90, 80);
        writePicture("spo_cellFrame.png", 110, 100);
        for (const char* name : {"hair", "hat", "earring", "necklace", "clothe", "shoe", "decoration", "lipstick",
                                 "faceflower", "ring1", "ring2", "ring3", "ring4", "ring5", "eyebrow", "eyeshadow",
                                 "eyelash", "rouge"})
            writePicture(std::string("spo_") + name + ".png", 60, 60);
    }

    // Icons and item pictures of a kind, with its count.
    void writeKind(int kind, int count, int w = 80, int h = 60) const {
        for (int i = 0; i < count; ++i) {
            writePicture(icon(kind, i), 96, 96);
            writePicture(item(kind, i), w, h);
        }
    }

    void writeSparkle() const {
        eng::Dictionary* dict = eng::Dictionary::create();
        dict->set("maxParticles", eng::Integer::create(10));
        dict->set("duration", eng::Float::create(0.5));
        dict->set("particleLifespan", eng::Float::create(0.5));
        dict->set("emitterType", eng::Integer::create(0));
        ASSERT_TRUE(eng::PropertyList::writeDictionary(dict, folder.file("levelend.plist")));
    }

    static void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(kFrame);
    }
    // The half rounds to the nearest frame: 0.6 seconds are 36 ticks, even if the product falls a
    // hair below 36 and would be cut to 35.
    static void runFor(double seconds) { ticks(static_cast<int>(seconds * 60.0 + 0.5)); }

    static eng::TouchDispatcher& touches() { return eng::Director::getInstance().getTouchDispatcher(); }

    // Effects started from a sound file, such as "sound/common_012.mp3".
    static int plays(const std::string& file) {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        // Only the start of the log line is compared, so whatever follows the file name does not
        // matter, and a shortened name counts a whole group of files.
        const std::string prefix = "playEffect " + file;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }
    // The shortened name matches choose_001.mp3 to choose_009.mp3, so any of the nine counts as
    // one praise.
    static int praises() { return plays("sound/choose_00"); }

    testsupport::TempDir folder;
    testsupport::LogCapture log;
    eng::Scene* scene = nullptr;
    eng::Layer* step = nullptr;
};
