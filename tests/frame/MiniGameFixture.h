/*
 * Builds the content a mini game layer loads, then gives the tests short ways to run such a layer
 * and ask what it did. SetUp writes pictures, particles, a number font and sounds into the test
 * folder, and empties the logs last, so that a test counts only its own effects. A test passes its
 * layer to run(), lets frames go by with runFor(), and then reads the audio call log, the captured
 * bridge requests or the folder's log through the counting helpers.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "FrameFolder.h"
#include "audio/NQUtils.h"
#include "engine/platform/AndroidLog.h"
#include "engine/scene/Scene.h"
#include "frame/HeartDataHander.h"

// The chrome's and the album's content at sizes the tests reckon with, the
// music stopped, and the bridge's requests to the Java side captured.
class MiniGameTest : public FrameTest {
protected:
    struct Picture {
        const char* name;
        int w, h;
    };
    static constexpr Picture kPictures[] = {
        {"comm_mainBtn.png", 80, 80},        {"comm_cameraBtn.png", 90, 90},
        {"comm_nextStepBtn.png", 100, 100},  {"comm_heartFrame.png", 200, 60},
        {"comm_heart.png", 40, 40},          {"comm_transitionIn.png", 100, 200},
        {"comm_tip.png", 50, 50},            {"comm_tip_color.png", 60, 60},
        {"comm_success_title.png", 400, 100}, {"comm_success_frame.png", 700, 200},
        {"mmb_cameraEffect.png", 100, 100},  {"pag_bg.png", 64, 96},
        {"pag_album.png", 64, 96},
    };

    void SetUp() override {
        FrameTest::SetUp();
        for (const Picture& p : kPictures) folder->picture(p.name, p.w, p.h);
        for (int k = 0; k < 6; ++k)
            folder->write("picture", "image/comm_success_bg" + std::to_string(k) + ".jpg", {"size=64x96"});
        for (const char* p : {"btnTip.plist", "bgEffect.plist", "gensui.plist", "done.plist", "spark.plist"})
            folder->write("particle", std::string("particles/") + p, {"duration=-1"});
        writeFont();
        for (const char* s : {"common_001", "camera", "popup", "photo_001", "photo_002", "photo_003", "photo_005",
                              "common_005", "bg_hair", "bg_cloth", "bg_fingernail", "bg_homepage", "game1_001"})
            folder->write("sound", std::string("sound/") + s + ".mp3");
        NQUtils::stopBackgroundMusic();
        eng::AudioEngine::getInstance().clearCallLog();
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture goes.
        eng::setAndroidLogSink([this](const eng::AndroidLogLine& line) { requests.push_back(line.text); });
        folder->log.lines.clear();
    }
    void TearDown() override {
        // While the folder is there: a layer leaving stores its flying hearts.
        eng::Director::getInstance().reset();
        eng::setAndroidLogSink({});
        NQUtils::stopBackgroundMusic();
        FrameTest::TearDown();
    }

    void writeFont() {
        content::ParseResult parsed = content::parseContentList("font fonts/numbers.fnt chars=0123456789");
        std::string error;
        ASSERT_TRUE(content::writeFont(parsed.entries.at(0), folder->res(), error)) << error;
    }

    // A running scene holding the layer.
    static eng::Scene* run(eng::Node* layer) {
        // The zero-length tick lets the director take up the scene without spending any of the
        // time a test measures. The returned pointer is not an owning one.
        eng::Scene* scene = eng::Scene::create();
        if (layer) scene->addChild(layer);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
        return scene;
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.55 s gives 33 ticks even if the product
    // comes out slightly below 33.
    static void runFor(double seconds) { FrameFolder::ticks(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Requests of an action code sent to the Java side.
    int sent(int action) const {
        // The code is matched at the line's end, so asking for 3 does not count a line ending in
        // "actiontype 31". The length test comes first because the unsigned subtraction would wrap
        // on shorter lines.
        const std::string text = "actiontype " + std::to_string(action);
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const std::string& r) {
            return r.size() >= text.size() && r.compare(r.size() - text.size(), text.size(), text) == 0;
        }));
    }
    int interstitials() const { return sent(31); }
    static int plays(const char* file) { return FrameFolder::playsOf(std::string("sound/") + file + ".mp3"); }
    static bool musicStarted(const char* file) {
        const auto& calls = eng::AudioEngine::getInstance().getCallLog();
        // The whole line is compared, so music started without looping does not count.
        const std::string line = std::string("playBackgroundMusic sound/") + file + ".mp3 loop";
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    bool logged(const std::string& part) const { return folder->logged(part); }
    int loggedCount(const std::string& part) const { return folder->log.count(part); }

    std::vector<std::string> requests;
};
