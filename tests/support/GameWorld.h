#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "engine/touch/TouchDispatcher.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestClock.h"

namespace testsupport {

// A fresh game process for the scenes and pop-ups: a writable folder of its
// own with an empty store, searched first for the test's own data files,
// then the game's search paths over small pictures, particle files, sounds
// and a bitmap font written once per run; silent audio, an English device,
// a fixed time of day, captured log lines, and a 768 x 1152 design on a
// 1112 x 1728 frame, whose visible area starts at (13.33, 0) and is 741.33
// wide.
class GameWorld {
public:
    static constexpr float kFrame = 1.f / 60.f;

    struct Picture {
        const char* name;
        int width;
        int height;
    };

    GameWorld() {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        d.getView().setDesignResolutionSize(eng::Size(768, 1152));
        d.getView().setFrameSize(eng::Size(1112, 1728));
        eng::FileUtils& files = eng::FileUtils::getInstance();
        files.setResourceRoot(resources());
        files.setWritablePath(writable());
        // A test's own data files go into the writable folder, ahead of the rest.
        files.setSearchPaths({writable(), "image", "datalist", "fonts", "particles"});
        eng::UserDefault::getInstance().reload();
        settleAudio(kSounds);
        eng::AudioEngine::getInstance().reset();
        eng::NotificationCenter::getInstance().reset();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::Device::reset();
        RXUtils::reset();
        // As at launch: the banner and more-games requests need it.
        RXUtils::start("salon", 0);
        JNICommon::reset();
        eng::Clock::setFixed({nextTestClockStart(), 0});
    }

    ~GameWorld() {
        eng::Director& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(true);
        RXUtils::reset();
        JNICommon::reset();
        settleAudio(kSounds);
        eng::Device::reset();
        eng::TextureCache::getInstance().removeAllTextures();
        eng::NotificationCenter::getInstance().reset();
        eng::AudioEngine::getInstance().reset();
        eng::UserDefault::getInstance().reload();
        eng::FileUtils::getInstance().reset();
        eng::Clock::setSource({});
    }

    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The pictures every run has, in design points.
    static const std::vector<Picture>& pictures() {
        static const std::vector<Picture> list = {
            {"ss_bg.jpg", 64, 96},          {"ss_title.png", 56, 26},
            {"ss_bg_top.png", 64, 52},      {"ss_play.png", 260, 130},
            {"ss_parents.png", 150, 70},    {"ss_parents_cn.png", 150, 70},
            {"ss_privacy_cn.png", 140, 60}, {"ss_oppo.png", 120, 120},
            {"ss_sound.png", 80, 80},       {"ss_sound_off.png", 80, 80},
            {"infod_bg.png", 372, 276},     {"infod_bg_cn.png", 372, 276},
            {"infod_close.png", 60, 60},    {"infod_likeUs.png", 220, 60},
            {"infod_likeUs_cn.png", 220, 60}, {"infod_contactUs.png", 220, 60},
            {"infod_contactUs_cn.png", 220, 60}, {"infod_rateUs.png", 220, 60},
            {"infod_rateUs_cn.png", 220, 60}, {"mmb_open.png", 90, 80},
            {"mmb_close.png", 90, 80},      {"mmb_music_on.png", 90, 80},
            {"mmb_music_off.png", 90, 80},  {"mmb_camera.png", 100, 70},
            {"mmb_home.png", 80, 90},       {"mmb_cameraEffect.png", 16, 16},
            {"sharem_bg.png", 300, 450},    {"sharem_close.png", 70, 70},
            {"sharem_share.png", 240, 90},  {"sharem_share_sel.png", 240, 90},
            {"sharem_share_cn.png", 240, 90}, {"sharem_share_sel_cn.png", 240, 90},
            {"spo_bg.png", 170, 720},       {"spo_bg_frame.png", 170, 720},
            {"spo_cellFrame.png", 116, 116}, {"rtv_pframe.png", 80, 36},
            {"rba_bg.png", 520, 360},       {"rba_exchange.png", 360, 60},
            {"rba_exchange_cn.png", 360, 60}, {"rba_noEnough.png", 380, 60},
            {"rba_noEnough_cn.png", 380, 60}, {"rba_yes.png", 150, 70},
            {"rba_yes_cn.png", 150, 70},    {"rba_no.png", 140, 60},
            {"rba_no_cn.png", 140, 60},    {"rtv_3_1.png", 100, 100},
            {"rtv_3_2.png", 100, 100},    {"rtv_7_1.png", 100, 100},
        };
        return list;
    }

    // The folder the search paths start from, written on first use and
    // removed when the run ends.
    static const std::string& resources() {
        struct Resources : TempDir {
            Resources() : TempDir("salon-content") {
                if (!path().empty()) writeResources(path());
            }
        };
        static const Resources folder;
        return folder.path();
    }

    static void ticks(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(kFrame);
    }
    // Whole frames of 1/60 s, the last one reaching the time.
    static void seconds(double s) { ticks(static_cast<int>(s * 60.0 + 0.5)); }

    // A finger down and up at a design point, a second after the last tap
    // of any button, so the shared press interval never refuses it.
    static void tap(const eng::Vec2& at) {
        eng::Clock::advance(1.0);
        eng::TouchDispatcher& t = eng::Director::getInstance().getTouchDispatcher();
        t.touchBegan(1, at);
        t.touchEnded(1, at);
    }

    // How often the file was started as an effect.
    static int played(const std::string& soundFile) {
        const std::string prefix = "playEffect sound/" + soundFile + " ";
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind(prefix, 0) == 0;
        }));
    }

    // Whether an effect of the file is still live (started and not stopped).
    static bool sounding(const std::string& soundFile) {
        for (const eng::AudioEngine::Effect& e : eng::AudioEngine::getInstance().getLiveEffects())
            if (e.path == "sound/" + soundFile) return true;
        return false;
    }

    // The picture file a sprite shows, by the cache's key.
    static bool shows(const eng::Node* node, const std::string& picture);

    bool logged(const std::string& part) const { return log.contains(part); }

    const std::string& writable() const { return writable_.path(); }

    // The audio controller and wrapper live for the run, as in the game:
    // their registry stays (the controller registers a file only once, and
    // only a file it can find), so a world registers its sounds ("button"
    // for sound/button.mp3) each time; nothing keyed or muted is left over
    // for the next test.
    static void settleAudio(std::span<const char* const> sounds) {
        NQAudio::sound.stopAllSounds();
        NQUtils::stopBackgroundMusic();
        NQUtils::setIsBGMusicMute(false);
        NQUtils::setIsEffectMute(false);
        for (const char* sound : sounds) NQUtils::addEffectOnce((std::string("sound/") + sound + ".mp3").c_str());
    }

    // A bitmap font of the ten digits, 10 wide on a 100 x 12 page "numbers.png".
    static std::string numbersFont() {
        std::string fnt =
            "info face=\"numbers\" size=12\ncommon lineHeight=12 base=10 scaleW=100 scaleH=12 pages=1\n"
            "page id=0 file=\"numbers.png\"\nchars count=10\n";
        for (int i = 0; i < 10; ++i) {
            fnt += "char id=" + std::to_string(48 + i) + " x=" + std::to_string(i * 10) +
                   " y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
        }
        return fnt;
    }

    LogCapture log;

private:
    static constexpr const char* kSounds[] = {"button",      "close",      "popup",      "camera",
                                              "title_001",   "bg_homepage", "common_003", "common_004"};

    static void writeResources(const std::filesystem::path& root) {
        for (const Picture& p : pictures()) {
            eng::Image* image = eng::Image::createWithSize(p.width, p.height);
            std::uint8_t* px = image->getData();
            for (std::size_t i = 0; i < image->getDataLen(); i += 4) {
                px[i] = 200;
                px[i + 1] = 120;
                px[i + 2] = 160;
                px[i + 3] = 255;
            }
            std::filesystem::create_directories(root / "image");
            image->saveToFile((root / "image" / p.name).string());
        }
        for (const char* sound : kSounds) writeFile(root / "sound" / (std::string(sound) + ".mp3"), "mp3");
        const std::string particle =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>4</integer><key>duration</key><real>-1</real>"
            "<key>particleLifespan</key><real>0.5</real><key>emissionRate</key><real>8</real>"
            "</dict></plist>\n";
        writeFile(root / "particles" / "home_logo.plist", particle);
        writeFile(root / "particles" / "playTip.plist", particle);
        writeFile(root / "fonts" / "numbers.fnt", numbersFont());
        eng::Image* page = eng::Image::createWithSize(100, 12);
        page->saveToFile((root / "fonts" / "numbers.png").string());
    }

    TempDir writable_{"salon-world"};
};

// Points a thousandth apart or closer.
inline ::testing::AssertionResult near(const eng::Vec2& a, const eng::Vec2& b) {
    if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

inline bool GameWorld::shows(const eng::Node* node, const std::string& picture) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    const eng::Texture* texture = eng::TextureCache::getInstance().textureForKey(picture);
    return sprite && texture && sprite->getTexture() == texture;
}

}  // namespace testsupport
