#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "audio/ConfigDataTemplate.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "audio/SoundTemplate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/device/Device.h"
#include "engine/files/PropertyList.h"
#include "engine/particles/ParticleCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

namespace paint {

// Picture sizes of the fixtures: pens and their tips differ per kind so the
// placement rules show.
struct PictureSize {
    const char* name;
    int w, h;
};
inline const PictureSize kPictures[] = {
    {"ct_listick.png", 56, 150},       {"ct_listick_bc.png", 40, 50},
    {"ct_eyeShadow_pen.png", 50, 170}, {"ct_eyeShadow_bc.png", 36, 36},
    {"ct_eyebrow_pen.png", 40, 160},   {"ct_eyebrow_bc.png", 20, 30},
    {"ct_eyelash_pen.png", 44, 166},   {"ct_eyelash_bc.png", 24, 40},
    {"ct_cuticle.png", 60, 140},       {"ct_cuticle_bc.png", 30, 42},
    {"ct_color_brush.png", 90, 200},   {"ct_color_brush_bc.png", 60, 64},
    {"ct_patternPen.png", 50, 150},    {"comm_brush.png", 20, 20},
    {"spo_bg.png", 164, 700},          {"spo_bg_frame.png", 154, 700},
    {"spo_color_frame.png", 100, 90},
};

// A content folder of its own (image, datalist, particles as the game
// searches them), a 768 x 1152 screen at 160 dpi, silent audio with its
// calls logged, and drawing off.
class PaintTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        fixtures::EngineTest::SetUp();
        eng::Director& d = eng::Director::getInstance();
        d.setDrawingEnabled(false);
        d.getView().setFrameSize(eng::Size(768, 1152));
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        eng::Device::reset();
        eng::Device::setDPI(160);
        eng::ParticleCache::getInstance().purge();
        eng::AudioEngine::getInstance().reset();
        // Keyed sounds left over from an earlier test would block theirs.
        NQAudio::sound.stopAllSounds();
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(dir.path());
        files.setSearchPaths({"image", "datalist", "particles"});
        for (const PictureSize& p : kPictures) writePicture(p.name, p.w, p.h, white);
        // Top half red, bottom half blue: shows whether a bake is upright.
        writePicture("spo_color_icon.png", 8, 6, [](int, int y) {
            return y < 3 ? eng::Color4B(255, 0, 0, 255) : eng::Color4B(0, 0, 255, 255);
        });
        writeSparkle();
        for (const char* key : {"Common:common_003", "Common:common_007", "Common:common_010"}) writeSounds(key);
    }
    void TearDown() override {
        eng::AutoreleasePool::current().drain();
        eng::ParticleCache::getInstance().purge();
        eng::AudioEngine::getInstance().reset();
        eng::Device::reset();
        fixtures::EngineTest::TearDown();
    }

    static eng::Color4B white(int, int) { return {255, 255, 255, 255}; }

    void writePicture(const std::string& name, int w, int h, const fixtures::PixelFn& f) {
        eng::Image* image = fixtures::makeImage(w, h, f, false);
        std::filesystem::create_directories(dir.file("image"));
        ASSERT_TRUE(image->saveToFile(dir.file("image/" + name))) << name;
    }
    void removePicture(const std::string& name) {
        std::filesystem::remove(dir.file("image/" + name));
        eng::TextureCache::getInstance().removeAllTextures();
    }
    void writeSparkle() {
        eng::Dictionary* p = eng::Dictionary::create();
        p->set("maxParticles", eng::Float::create(12));
        p->set("duration", eng::Float::create(0.5));
        p->set("particleLifespan", eng::Float::create(0.4));
        p->set("startParticleSize", eng::Float::create(4));
        std::filesystem::create_directories(dir.file("particles"));
        ASSERT_TRUE(eng::PropertyList::writeDictionary(p, dir.file("particles/magic3.plist")));
    }
    // Every file of a sound key, so that playing it reaches the audio module.
    void writeSounds(const std::string& key) {
        SoundTemplate::InitData();
        const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::getData(key);
        ASSERT_NE(row, nullptr) << key;
        std::stringstream files(row->files);
        std::string file;
        while (std::getline(files, file, ':')) {
            dir.write(file, "mp3");
            // The controller registers a key's files once per run; an earlier
            // test may have done it before the file existed, or reset the
            // audio module's list since.
            NQUtils::addEffectOnce(file.c_str());
        }
    }
    // Content id -> count.
    void writeCounts(const std::map<std::string, int>& counts) {
        eng::Dictionary* d = eng::Dictionary::create();
        for (const auto& [id, n] : counts) d->set(id, eng::Integer::create(n));
        writeData("itemCounts.plist", d);
    }
    // "colVal-N" -> entries "0", "1", ... in order.
    void writeColors(const std::map<int, std::vector<std::string>>& lists) {
        eng::Dictionary* root = eng::Dictionary::create();
        for (const auto& [type, entries] : lists) {
            eng::Dictionary* list = eng::Dictionary::create();
            for (std::size_t i = 0; i < entries.size(); ++i) list->set(std::to_string(i), eng::String::create(entries[i]));
            root->set("colVal-" + std::to_string(type), list);
        }
        writeData("ColorsValues.plist", root);
    }
    void writeData(const std::string& name, eng::Dictionary* d) {
        std::filesystem::create_directories(dir.file("datalist"));
        ASSERT_TRUE(eng::PropertyList::writeDictionary(d, dir.file("datalist/" + name)));
    }

    // Frames of 1/60 s.
    static void runFor(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) eng::Director::getInstance().tick(1.f / 60.f);
    }

    // Whether the sound of a key was started since the last clear.
    static bool played(const std::string& key) {
        SoundTemplate::InitData();
        const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::getData(key);
        if (!row) return false;
        for (const std::string& line : eng::AudioEngine::getInstance().getCallLog())
            if (line.rfind("playEffect " + row->files, 0) == 0) return true;
        return false;
    }
    static void clearSounds() { eng::AudioEngine::getInstance().clearCallLog(); }

    testsupport::TempDir dir;
};

// A step layer hosting a panel: it takes touches after the panel
// (priority 2) and keeps a log of what it hears.
class HostLayer : public eng::Layer {
public:
    template <class T>
    static T* make() {
        auto* host = new T();
        host->init();
        host->setTouchPriority(2);
        host->setTouchEnabled(true);
        host->autorelease();
        return host;
    }
    bool touchBegan(eng::Touch*) override {
        log.push_back("host touch");
        return true;
    }
    std::vector<std::string> log;
};

inline std::string point(const eng::Vec2& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
    return buf;
}

// Drives touches in design points.
struct Finger {
    int id = 1;
    eng::Vec2 at;
    void down(const eng::Vec2& p) {
        at = p;
        eng::Director::getInstance().getTouchDispatcher().touchBegan(id, p);
    }
    void move(const eng::Vec2& p) {
        at = p;
        eng::Director::getInstance().getTouchDispatcher().touchMoved(id, p);
    }
    void moveBy(const eng::Vec2& d) { move(at + d); }
    void up(const eng::Vec2& p) {
        at = p;
        eng::Director::getInstance().getTouchDispatcher().touchEnded(id, p);
    }
    void up() { up(at); }
};

}  // namespace paint
