// Drives the frame's saves in a fixed order, without a window or a Java VM:
// hearts landing on a mini-game step, photos saved from a photo view to the
// album, photos hung in frames and decorations bought at the buy alert.
// Each save is announced on stdout before it starts ("begin ...") and after
// it returned ("end ..."), so a test that kills the program knows which saves
// completed. Exit status 0 when every save did what it should.
//
//   salon_kill_saver WRITABLE CONTENT PLAN
//
// PLAN is a word per save: "heart", "photo", "frame<W>-<F>" (waiting slot W
// to frame F), "hang<F>" (the first waiting slot that holds a photo to frame
// F; nothing when none does) or "buy<N>-<P>" (shop entry N at price P).
//
// What the game holds is printed at the start and after each save:
// "state <hearts> <bought entries>; <waiting slots>; <frames>".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "engine/textures/Texture.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameBase.h"
#include "frame/PhotoView.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/PhotosLocationHander.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairPurchases.h"
#include "platform/RXUtils.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class SaverStep : public MiniGameBase, public PhotoViewDelegate {
public:
    static SaverStep* create() {
        auto* step = new SaverStep();
        if (!step->init()) {
            delete step;
            return nullptr;
        }
        step->autorelease();
        return step;
    }
    bool init() override { return initWithIsFirstStep(true); }
    void onPhotoViewClose() override {}
};

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void sayState() {
    std::string line = "state " + std::to_string(HeartDataHander::getHasHeartNums());
    for (int n = 0; n < 64; ++n)
        if (RepairPurchases::isBought(n)) line += " " + std::to_string(n);
    for (const char* key : {PhotosLocationHander::kWaitKey, PhotosLocationHander::kFrameKey}) {
        line += ";";
        for (int slot = 1; slot <= PhotosLocationHander::kSlots; ++slot)
            line += " " + std::to_string(PhotosLocationHander::slotValue(key, slot));
    }
    say(line);
}

int firstWaiting() {
    for (int slot = 1; slot <= PhotosLocationHander::kSlots; ++slot)
        if (PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, slot)) return slot;
    return 0;
}

void ticks(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) eng::Director::getInstance().tick(kFrame);
}

// A picture of its own for every save, so that a photo in the wrong place shows.
eng::Sprite* photoSprite(int save) {
    constexpr int w = 60, h = 90;
    eng::Texture* texture = eng::Texture::createWithSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = texture->getPixels() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = static_cast<std::uint8_t>(save * 40);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y < h / 2 ? 255 : 0);
            row[x * 4 + 2] = static_cast<std::uint8_t>(255 - save * 40);
            row[x * 4 + 3] = 255;
        }
    }
    return eng::Sprite::createWithTexture(texture);
}

bool heart(SaverStep* step) {
    const int before = HeartDataHander::getHasHeartNums();
    step->addHeartAction(eng::Vec2(384, 400), 0.f);
    ticks(MiniGameBase::kHeartFlight + 0.2f);
    return HeartDataHander::getHasHeartNums() == before + 1;
}

bool photo(SaverStep* step, int save, int& number) {
    PhotoView* view = PhotoView::create(photoSprite(save), true);
    if (!view) return false;
    view->delegate = step;
    step->addChild(view, 10);
    ticks(0.3f);
    number = PhotosLocationHander::getPhotoWaitAbleIdx();
    view->savePhotoToLocation(nullptr);
    bool waiting = false;
    for (int slot = 1; slot <= PhotosLocationHander::kSlots; ++slot)
        waiting = waiting || PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, slot) == number;
    view->close(nullptr);
    ticks(0.4f);
    return waiting;
}

bool buy(SaverStep* step, int entry, int price) {
    const int before = HeartDataHander::getHasHeartNums();
    RepairBuyAlert* alert = RepairBuyAlert::createWithIdx(entry, price);
    if (!alert) return false;
    step->addChild(alert, 20);
    ticks(0.3f);
    alert->callBoughtBtn(nullptr);
    ticks(0.4f);
    return RepairPurchases::isBought(entry) && HeartDataHander::getHasHeartNums() == before - price;
}

bool run(const std::vector<std::string>& plan) {
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    SaverStep* step = SaverStep::create();
    if (!step) return false;
    scene->addChild(step);
    director.runWithScene(scene);
    ticks(0.7f);

    int photos = 0;
    sayState();
    for (const std::string& word : plan) {
        say("begin " + word);
        bool ok = false;
        std::string detail;
        int a = 0, b = 0;
        if (word == "heart") {
            ok = heart(step);
        } else if (word == "photo") {
            int number = 0;
            ok = photo(step, ++photos, number);
            detail = " " + std::to_string(number);
        } else if (std::sscanf(word.c_str(), "frame%d-%d", &a, &b) == 2) {
            ok = PhotosLocationHander::moveWaitToFrame(a, b);
        } else if (std::sscanf(word.c_str(), "hang%d", &b) == 1) {
            a = firstWaiting();
            ok = a == 0 || PhotosLocationHander::moveWaitToFrame(a, b);
            detail = " " + std::to_string(a);
        } else if (std::sscanf(word.c_str(), "buy%d-%d", &a, &b) == 2) {
            ok = buy(step, a, b);
        } else {
            std::fprintf(stderr, "salon_kill_saver: unknown save %s\n", word.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "salon_kill_saver: %s did not save\n", word.c_str());
            return false;
        }
        say("end " + word + detail);
        sayState();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: salon_kill_saver WRITABLE CONTENT PLAN...\n");
        return 2;
    }
    eng::Director& director = eng::Director::getInstance();
    director.setDrawingEnabled(false);
    director.getView().setDesignResolutionSize(eng::Size(768, 1152));
    director.getView().setFrameSize(eng::Size(192, 288));
    eng::FileUtils& files = eng::FileUtils::getInstance();
    files.setResourceRoot(argv[2]);
    files.setSearchPaths({"image", "datalist", "fonts", "particles"});
    files.setWritablePath(argv[1]);
    eng::Clock::setFixed({1700000000, 0});
    eng::Random::srand(1);
    eng::Random::seedArc4(1);
    // As at launch; the bridge refuses requests before it.
    RXUtils::start("", 588);

    const bool ok = run(std::vector<std::string>(argv + 3, argv + argc));
    PhotosLocationHander::reset();
    director.reset();
    eng::AutoreleasePool::current().drain();
    eng::Clock::setSource({});
    return ok ? 0 : 1;
}
