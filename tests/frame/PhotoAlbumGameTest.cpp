/*
 * Runs the photo album layer against an index file and photo files written by each test, and
 * checks both the screen and the file afterwards. album() fills waiting slots and frames, open()
 * shows the layer, and drag() carries a photo to a drop point; the helpers then sort the layer's
 * children into waiting photos, framed photos and placeholders. The location handler keeps its
 * state between calls, so it is reset whenever the file has been rewritten or has to be read
 * afresh. Touches are refused while a photo is flying, so several tests let time pass before the
 * next finger.
 */
#include <filesystem>
#include <map>
#include <set>

#include "MiniGameFixture.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/Texture.h"
#include "frame/PhotoAlbumGame.h"
#include "frame/PhotoSprite.h"
#include "frame/PhotoView.h"
#include "frame/PhotosLocationHander.h"
#include "frame/TempFrameNode.h"

namespace {

using Hander = PhotosLocationHander;
// Slot or frame -> photo number.
using Slots = std::map<int, int>;

// One size for all photos, so the scales and offsets below can be worked out without asking the
// sprites.
constexpr int kPhotoW = 400;
constexpr int kPhotoH = 600;

class PhotoAlbumGameTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        for (const char* p : {"pv_frame.png", "pv_close.png", "pv_share.png"}) folder->picture(p, 60, 60);
        // The border picture's size enters the scale checks of the waiting photos.
        folder->picture("pag_frame.png", 210, 300);
        Hander::reset();
    }
    void TearDown() override {
        Hander::reset();
        MiniGameTest::TearDown();
    }

    // The index and the photo files it names; numbers in `broken` get a
    // file that is no picture.
    void album(const Slots& waits, const Slots& frames, const std::set<int>& broken = {}) {
        eng::Dictionary* d = eng::Dictionary::create();
        auto put = [&](const char* format, const Slots& slots) {
            for (const auto& [slot, number] : slots) {
                char key[32];
                std::snprintf(key, sizeof key, format, slot);
                // Numbers are stored as strings, under a key made from the slot.
                d->set(key, eng::String::create(std::to_string(number)));
                writePhoto(number, broken.count(number) != 0);
            }
        };
        put(Hander::kWaitKey, waits);
        put(Hander::kFrameKey, frames);
        ASSERT_TRUE(eng::PropertyList::writeDictionary(d, Hander::getPhotosLocationFilePath()));
        // Drops what was loaded before, so that the layer reads the index just written.
        Hander::reset();
    }
    static void writePhoto(int number, bool broken) {
        const std::string path = Hander::getPhotoNameWithAbleIdx(number);
        // The broken file does exist, so it tests a failed load and not a missing file.
        if (broken) {
            std::ofstream(path) << "not a picture";
            return;
        }
        // The number sets the red value, 40 for photo 2 and 180 for photo 9. From 13 on, the
        // product no longer fits a byte and would wrap.
        eng::Image* image = fixtures::makeImage(kPhotoW, kPhotoH, [number](int, int) {
            return eng::Color4B(static_cast<std::uint8_t>(number * 20), 100, 50, 255);
        }, false);
        ASSERT_TRUE(image->saveToFile(path));
    }
    PhotoAlbumGame* open() {
        auto* layer = new PhotoAlbumGame();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(layer->init());
        layer->autorelease();
        scene = run(layer);
        return layer;
    }

    // Keeps the order of the layer's children; the tests rely on it when they take at(0) as the
    // first fan place.
    static std::vector<PhotoSprite*> photos(eng::Node* layer, bool waiting) {
        std::vector<PhotoSprite*> out;
        for (eng::Node* c : layer->getChildren()) {
            auto* p = dynamic_cast<PhotoSprite*>(c);
            if (p && p->isWait == waiting) out.push_back(p);
        }
        return out;
    }
    static std::vector<TempFrameNode*> placeholders(eng::Node* layer) {
        std::vector<TempFrameNode*> out;
        for (eng::Node* c : layer->getChildren())
            if (auto* t = dynamic_cast<TempFrameNode*>(c)) out.push_back(t);
        return out;
    }
    template <class T>
    static int countOf(eng::Node* layer) {
        int n = 0;
        // A dynamic cast also counts objects of derived classes.
        for (eng::Node* c : layer->getChildren()) n += dynamic_cast<T*>(c) != nullptr;
        return n;
    }
    static PhotoView* photoView(eng::Node* layer) {
        for (eng::Node* c : layer->getChildren())
            if (auto* v = dynamic_cast<PhotoView*>(c)) return v;
        return nullptr;
    }
    // The index as the file holds it.
    static int fileSlot(const char* format, int slot) {
        // Without the reset, the value could come from memory and would not prove that the file
        // was written. The tests expect 0 for an empty slot.
        Hander::reset();
        return Hander::slotValue(format, slot);
    }

    static auto& touches() { return eng::Director::getInstance().getTouchDispatcher(); }
    // Moves by way of the halfway point and releases exactly where the last move ended, so the
    // release adds no distance.
    static void drag(const eng::Vec2& from, const eng::Vec2& to, int id = 1) {
        touches().touchBegan(id, from);
        touches().touchMoved(id, (from + to) / 2.f);
        touches().touchMoved(id, to);
        // Straightened before the drop.
        runFor(0.3);
        touches().touchEnded(id, to);
    }
    static void expectRect(const eng::Rect& a, const eng::Rect& b) {
        EXPECT_NEAR(a.origin.x, b.origin.x, 1e-3);
        EXPECT_NEAR(a.origin.y, b.origin.y, 1e-3);
        EXPECT_NEAR(a.size.width, b.size.width, 1e-3);
        EXPECT_NEAR(a.size.height, b.size.height, 1e-3);
    }
    // A framed photo covers its frame: centred across, with a quarter of
    // the overflow above.
    static void expectHung(const PhotoSprite* p, int frame) {
        const eng::Rect r = PhotoAlbumGame::getFrameRectByIdx(frame);
        // The larger ratio makes the photo cover the frame in both directions. In a 200 x 200
        // frame the ratios are 0.5 and 0.33, so the photo becomes 200 x 300.
        const float scale = std::max(r.size.width / kPhotoW, r.size.height / kPhotoH);
        EXPECT_FLOAT_EQ(p->getScale(), scale);
        EXPECT_EQ(p->getRotation(), 0.f);
        EXPECT_EQ(p->getZOrder(), PhotoAlbumGame::kFramedZ);
        EXPECT_NEAR(p->getPositionX(), r.getMidX(), 1e-3);
        // In that 200 x 200 example the overflow is 100, so the centre moves down by 25: 25 units
        // stick out above the frame and 75 below.
        EXPECT_NEAR(p->getPositionY(), r.getMidY() - (kPhotoH * scale - r.size.height) / 4.f, 1e-3);
        EXPECT_EQ(p->photoIdx, frame);
    }

    // Not owned; a test that compares it after a scene change holds a RefGuard on it.
    eng::Scene* scene = nullptr;
};

TEST_F(PhotoAlbumGameTest, AnEmptyAlbumShowsFivePlaceholdersAndOnlyTheTrail) {
    PhotoAlbumGame* layer = open();
    std::vector<TempFrameNode*> empty = placeholders(layer);
    ASSERT_EQ(empty.size(), 5u);
    for (TempFrameNode* t : empty) {
        SCOPED_TRACE(t->frameIdx);
        expectRect(t->boundingBox(), PhotoAlbumGame::getFrameRectByIdx(t->frameIdx));
        EXPECT_EQ(t->getZOrder(), PhotoAlbumGame::kPlaceholderZ);
    }
    EXPECT_EQ(countOf<PhotoSprite>(layer), 0);
    EXPECT_FALSE(layer->hasWaitingPhoto());
    // Frames are numbered from 1 to 5, and the numbers on either side give an empty rectangle.
    EXPECT_EQ(PhotoAlbumGame::getFrameRectByIdx(0), eng::Rect());
    EXPECT_EQ(PhotoAlbumGame::getFrameRectByIdx(6), eng::Rect());

    // The greeting is due at about 0.6 s: it must be absent at 0.55 s and present at 0.65 s.
    runFor(0.55);
    EXPECT_EQ(plays("photo_002"), 0);
    runFor(0.1);
    EXPECT_EQ(plays("photo_002"), 1);
    EXPECT_EQ(plays("photo_001"), 0);
    EXPECT_FALSE(JNICommon::isBannerShown());

    touches().touchBegan(1, {300, 300});
    // A move that covers no distance leaves no trail.
    touches().touchMoved(1, {300, 300});
    EXPECT_EQ(countOf<eng::ParticleSystem>(layer), 0);
    touches().touchMoved(1, {310, 300});
    touches().touchEnded(1, {310, 300});
    std::vector<eng::ParticleSystem*> trail;
    for (eng::Node* c : layer->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) trail.push_back(p);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0]->getZOrder(), PhotoAlbumGame::kEffectZ);
    // The trail stands 10 units ahead of the finger, which is at (310, 300).
    EXPECT_EQ(trail[0]->getPosition(), eng::Vec2(320, 300));
    EXPECT_TRUE(trail[0]->isAutoRemoveOnFinish());
}

TEST_F(PhotoAlbumGameTest, WaitingPhotosFillTheFanFromTheLeftInSlotOrder) {
    struct Case {
        const char* name;
        Slots waits;
        // Fan places are filled without gaps while photoIdx keeps the slot: in the last case slot
        // 2 holds the broken photo 6, so slot 4 gets the second place.
        std::vector<int> slots;  // the photoIdx of each fan place
    } cases[] = {
        {"one photo", {{1, 4}}, {1}},
        {"slots 1 and 3", {{1, 4}, {3, 8}}, {1, 3}},
        {"a broken photo takes no place", {{1, 4}, {2, 6}, {4, 8}}, {1, 4}},
    };
    // Indexed by place in the fan and not by slot.
    const eng::Vec2 fan[] = {{244, 100}, {314, 110}};
    const float rotations[] = {-10, -5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        album(c.waits, {}, {6});
        folder->log.lines.clear();
        eng::AudioEngine::getInstance().clearCallLog();
        PhotoAlbumGame* layer = open();
        std::vector<PhotoSprite*> waiting = photos(layer, true);
        ASSERT_EQ(waiting.size(), c.slots.size());
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            PhotoSprite* p = waiting[k];
            EXPECT_EQ(p->photoIdx, c.slots[k]);
            EXPECT_EQ(p->getPosition(), fan[k]);
            EXPECT_EQ(p->waitPosition, fan[k]);
            EXPECT_EQ(p->getRotation(), rotations[k]);
            EXPECT_EQ(p->waitRotation, rotations[k]);
            EXPECT_EQ(p->getZOrder(), 9 + static_cast<int>(k));
            EXPECT_EQ(p->waitZOrder, 9 + static_cast<int>(k));
            EXPECT_FLOAT_EQ(p->getScale(), 0.3f);
            ASSERT_EQ(p->getChildrenCount(), 1u);
            auto* frame = static_cast<eng::Sprite*>(p->getChildren().front());
            EXPECT_EQ(frame->getPosition(), eng::Vec2(kPhotoW / 2, kPhotoH / 2));
            // The border picture is stretched to 5 units beyond the photo on each side: 410 / 210
            // across and 610 / 300 upwards.
            EXPECT_FLOAT_EQ(frame->getScaleX(), (kPhotoW + 10) / 210.f);
            EXPECT_FLOAT_EQ(frame->getScaleY(), (kPhotoH + 10) / 300.f);
            EXPECT_TRUE(frame->getTexture()->hasMipmaps());
            EXPECT_EQ(frame->getTexture()->getTexParameters().minFilter, eng::TexFilter::LINEAR_MIPMAP_LINEAR);
            // Only the newest photo pulses.
            EXPECT_EQ(p->numberOfRunningActions(), k + 1 == waiting.size() ? 1u : 0u);
        }
        EXPECT_TRUE(layer->hasWaitingPhoto());
        EXPECT_EQ(placeholders(layer).size(), 5u);
        // Long enough for the greeting to start and for the last photo's pulse to have changed its
        // scale.
        runFor(0.75);
        EXPECT_EQ(plays("photo_001"), 1);
        EXPECT_NE(waiting.back()->getScale(), 0.3f);
        // Takes the layer down before the next case rewrites the index.
        eng::Director::getInstance().reset();
    }
}

TEST_F(PhotoAlbumGameTest, FramedPhotosCoverTheirFramesAndBrokenOnesLeaveThemEmpty) {
    album({}, {{1, 2}, {3, 5}, {4, 9}}, {9});
    PhotoAlbumGame* layer = open();
    std::vector<PhotoSprite*> framed = photos(layer, false);
    ASSERT_EQ(framed.size(), 2u);
    for (PhotoSprite* p : framed) expectHung(p, p->photoIdx);
    std::set<int> empty;
    for (TempFrameNode* t : placeholders(layer)) empty.insert(t->frameIdx);
    // Frames 2 and 5 have no entry; frame 4 has one, but photo 9 cannot be loaded.
    EXPECT_EQ(empty, (std::set<int>{2, 4, 5}));
    EXPECT_TRUE(logged("frame 4 cannot be shown"));
}

TEST_F(PhotoAlbumGameTest, ADropOnAFramedPhotoHangsTheNewOneAndThrowsTheOldOneOut) {
    struct Case {
        int frame;
        eng::Vec2 target;
        // The old photo leaves towards the nearer side, 200 units past the edge of the 768 wide
        // screen and at its frame's height, turned by 45 degrees.
        float rotation;
    } cases[] = {
        {1, {-200, 288}, -45},        // released left of the centre
        {2, {768 + 200, 279}, 45},    // right of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        album({{1, 7}}, {{c.frame, 5}});
        PhotoAlbumGame* layer = open();
        // Lets the greeting pass, so that its sound is not among those counted below.
        runFor(0.7);
        // The hanging sound blocks itself while it plays.
        NQAudio::sound.stopAllSounds();
        eng::AudioEngine::getInstance().clearCallLog();
        PhotoSprite* waiting = photos(layer, true).at(0);
        PhotoSprite* old = photos(layer, false).at(0);
        const eng::Rect r = PhotoAlbumGame::getFrameRectByIdx(c.frame);
        const eng::Vec2 drop(r.getMidX(), r.getMidY());

        drag(waiting->getPosition(), drop);
        EXPECT_FALSE(waiting->isWait);
        expectHung(waiting, c.frame);
        // Hanging takes away the border that a waiting photo carries, and also stops the pulse.
        EXPECT_EQ(waiting->getChildrenCount(), 0u);
        EXPECT_EQ(waiting->numberOfRunningActions(), 0u);
        EXPECT_EQ(plays("photo_005"), 1);  // hanging
        EXPECT_EQ(plays("photo_003"), 1);
        EXPECT_EQ(old->getZOrder(), PhotoAlbumGame::kDraggedZ);
        EXPECT_TRUE(layer->isPhotoSpriteInAction());
        bool done = false;
        for (eng::Node* n : layer->getChildren())
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(n)) done |= p->getZOrder() == PhotoAlbumGame::kEffectZ;
        EXPECT_TRUE(done);
        // Both halves of the change must be in the file: frame entry set to 7 and waiting slot
        // emptied.
        EXPECT_EQ(fileSlot(Hander::kFrameKey, c.frame), 7);
        EXPECT_EQ(fileSlot(Hander::kWaitKey, 1), 0);
        // The old photo's number is free again.
        for (int slot = 1; slot <= 5; ++slot) {
            EXPECT_NE(Hander::slotValue(Hander::kFrameKey, slot), 5);
            EXPECT_NE(Hander::slotValue(Hander::kWaitKey, slot), 5);
        }

        // No touch while it flies.
        eng::RefGuard keep(old);
        // Touches the newly hung photo, which would darken if the touch were accepted.
        touches().touchBegan(2, waiting->getPosition());
        EXPECT_EQ(layer->getTouchedPhoto(), nullptr);
        EXPECT_EQ(waiting->getColor(), eng::Color3B::white());
        // Halfway through the flight; by 0.55 s in all, the old photo has arrived and left the
        // layer. Its final position can still be read because the guard keeps it alive.
        runFor(0.25);
        EXPECT_NE(old->getPosition(), drop);
        runFor(0.3);
        EXPECT_EQ(old->getParent(), nullptr);
        EXPECT_EQ(old->getPosition(), c.target);
        EXPECT_EQ(old->getRotation(), c.rotation);
        EXPECT_FALSE(layer->isPhotoSpriteInAction());
        touches().touchEnded(2, waiting->getPosition());
        eng::Director::getInstance().reset();
    }
}

TEST_F(PhotoAlbumGameTest, APhotoHangsInAnEmptyFrameWhoseCentreItCovers) {
    album({{1, 3}, {2, 4}}, {});
    PhotoAlbumGame* layer = open();
    std::vector<PhotoSprite*> waiting = photos(layer, true);
    // 120 x 180 at the fan's scale: dropped 85 above frame 1's centre, its
    // centre lies outside the frame but it still covers the frame's centre.
    drag(waiting[1]->getPosition(), {269, 288 + 85});
    // Half of 180 is 90, so the photo dropped 85 too high still reached 5 units below the frame's
    // centre. Once hung, it sits where any framed photo would.
    expectHung(waiting[1], 1);
    EXPECT_EQ(placeholders(layer).size(), 4u);
    EXPECT_FALSE(layer->isPhotoSpriteInAction());
    EXPECT_EQ(fileSlot(Hander::kFrameKey, 1), 4);
    EXPECT_EQ(fileSlot(Hander::kWaitKey, 2), 0);
    // The other waiting photo keeps its slot; the remaining ones do not move up.
    EXPECT_EQ(fileSlot(Hander::kWaitKey, 1), 3);
}

TEST_F(PhotoAlbumGameTest, APhotoDroppedOutsideEveryFrameFliesBackToItsPlace) {
    album({{1, 3}, {2, 4}}, {});
    PhotoAlbumGame* layer = open();
    PhotoSprite* p = photos(layer, true).at(0);
    PhotoSprite* other = photos(layer, true).at(1);
    drag(p->getPosition(), {700, 600});
    // It stays a waiting photo during the flight and keeps the dragged order until it lands.
    EXPECT_TRUE(p->isWait);
    EXPECT_TRUE(layer->isPhotoSpriteInAction());
    EXPECT_EQ(p->getZOrder(), PhotoAlbumGame::kDraggedZ);
    touches().touchBegan(2, other->getPosition());
    EXPECT_EQ(layer->getTouchedPhoto(), nullptr);
    // A photo that was picked up would have been raised, so the unchanged order shows that the
    // touch was refused.
    EXPECT_EQ(other->getZOrder(), other->waitZOrder);
    touches().touchEnded(2, other->getPosition());
    runFor(0.55);
    EXPECT_EQ(p->getPosition(), p->waitPosition);
    EXPECT_EQ(p->getRotation(), p->waitRotation);
    EXPECT_EQ(p->getZOrder(), p->waitZOrder);
    EXPECT_FALSE(layer->isPhotoSpriteInAction());
    EXPECT_EQ(placeholders(layer).size(), 5u);
}

TEST_F(PhotoAlbumGameTest, AnIndexThatCannotBeWrittenSendsThePhotoBack) {
    album({{1, 3}}, {});
    PhotoAlbumGame* layer = open();
    PhotoSprite* p = photos(layer, true).at(0);
    // A directory in the place of the temporary file makes writing the index fail.
    std::filesystem::create_directory(Hander::getPhotosLocationFilePath() + ".tmp");
    drag(p->getPosition(), {269, 288});
    // Removed before the checks, so that only the drop meets the obstacle.
    std::filesystem::remove(Hander::getPhotosLocationFilePath() + ".tmp");
    EXPECT_TRUE(p->isWait);
    // The drop on the frame's centre must be undone in full: still waiting, border in place,
    // placeholder not replaced.
    EXPECT_EQ(p->getChildrenCount(), 1u);
    EXPECT_EQ(placeholders(layer).size(), 5u);
    runFor(0.55);
    EXPECT_EQ(p->getPosition(), p->waitPosition);
    // The file must still hold the old state, not half of the change.
    EXPECT_EQ(fileSlot(Hander::kWaitKey, 1), 3);
    EXPECT_EQ(fileSlot(Hander::kFrameKey, 1), 0);
}

TEST_F(PhotoAlbumGameTest, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    album({{1, 3}, {2, 4}}, {});
    PhotoAlbumGame* layer = open();
    std::vector<PhotoSprite*> waiting = photos(layer, true);
    const eng::Vec2 second = waiting[1]->getPosition();
    touches().touchBegan(1, waiting[0]->getPosition());
    ASSERT_EQ(layer->getTouchedPhoto(), waiting[0]);
    touches().touchBegan(2, second);
    touches().touchMoved(2, {500, 500});
    EXPECT_EQ(layer->getTouchedPhoto(), waiting[0]);
    // The second finger began right on this photo and moved away, yet the photo must not follow.
    EXPECT_EQ(waiting[1]->getPosition(), second);
    touches().touchEnded(2, {500, 500});
    // Lifting the ignored finger must not end the first one's drag.
    EXPECT_EQ(layer->getTouchedPhoto(), waiting[0]);
    touches().touchMoved(1, {400, 400});
    EXPECT_EQ(waiting[0]->getPosition(), eng::Vec2(400, 400));
    touches().touchEnded(1, {400, 400});
    EXPECT_EQ(layer->getTouchedPhoto(), nullptr);
    // Free again for a new finger.
    runFor(0.6);
    // The 0.6 s before this let the first photo settle, as a photo still in motion would block the
    // touch.
    touches().touchBegan(3, second);
    EXPECT_EQ(layer->getTouchedPhoto(), waiting[1]);
    touches().touchEnded(3, second);
}

TEST_F(PhotoAlbumGameTest, AFramedPhotoOpensOnATapButNotAfterOneLongMove) {
    album({}, {{3, 2}});
    PhotoAlbumGame* layer = open();
    runFor(0.7);
    PhotoSprite* p = photos(layer, false).at(0);
    const eng::Vec2 at = p->getPosition();
    struct Case {
        const char* name;
        // The limit applies to each single move. The five moves add up to 25 units and end about
        // 11 from the start, more than the 8 that fail in one go, and still count as a tap.
        std::vector<eng::Vec2> moves;
        bool opens;
    } cases[] = {
        {"8 units in one move", {{8, 0}}, false},
        {"7 units in one move", {{7, 0}}, true},
        {"five moves of 5 units", {{5, 0}, {5, 0}, {0, 5}, {0, 5}, {-5, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the popup sound is counted per opening.
        eng::AudioEngine::getInstance().clearCallLog();
        touches().touchBegan(1, at);
        EXPECT_EQ(p->getColor(), eng::Color3B(200, 200, 200));
        eng::Vec2 finger = at;
        for (const eng::Vec2& m : c.moves) touches().touchMoved(1, finger = finger + m);
        touches().touchEnded(1, finger);
        EXPECT_EQ(p->getColor(), eng::Color3B::white());
        // A framed photo does not follow the finger.
        EXPECT_EQ(p->getPosition(), at);
        PhotoView* view = photoView(layer);
        if (!c.opens) {
            EXPECT_EQ(view, nullptr);
            EXPECT_TRUE(layer->getHomeMenu()->isVisible());
            continue;
        }
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getZOrder(), PhotoAlbumGame::kPhotoViewZ);
        EXPECT_EQ(view->getSaveLocationBtn(), nullptr);
        EXPECT_EQ(view->getPhotoSprite()->getTexture(), p->getTexture());
        EXPECT_EQ(view->delegate, layer);
        EXPECT_FALSE(view->showAdmobOnClose);
        EXPECT_FALSE(layer->getHomeMenu()->isVisible());
        EXPECT_EQ(plays("popup"), 1);
        // The back key closes only the view.
        eng::Director::getInstance().backKeyPressed();
        // The home menu is back at once, while the view may take up to 0.3 s to go.
        EXPECT_TRUE(layer->getHomeMenu()->isVisible());
        runFor(0.3);
        EXPECT_EQ(photoView(layer), nullptr);
        EXPECT_EQ(eng::Director::getInstance().getRunningScene(), scene);
    }
}

TEST_F(PhotoAlbumGameTest, TheBackKeyWaitsForSettlingAndHomeIsTakenOnce) {
    PhotoAlbumGame* layer = open();
    // Keeps the old scene alive, so the comparison at the end cannot meet a new scene at a reused
    // address.
    eng::RefGuard keep(scene);
    runFor(0.5);
    // At 0.5 s the key is still ignored; the next press, at 0.65 s, is taken.
    eng::Director::getInstance().backKeyPressed();
    EXPECT_EQ(interstitials(), 0);
    runFor(0.15);
    eng::Director::getInstance().backKeyPressed();
    // Both forms of the call must do nothing once home has been taken, so one request and one
    // button sound remain.
    layer->gobackMain();
    layer->gobackMain(nullptr);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_FALSE(layer->isBackKeyEnabled());
    runFor(0.6);
    EXPECT_NE(eng::Director::getInstance().getRunningScene(), scene);
}

}  // namespace

TEST_F(PhotoAlbumGameTest, HomeWithinTheFirstSixTenthsSilencesTheGreeting) {
    struct Case {
        // Which greeting would play depends on whether a photo is waiting, so both are tried.
        const char* greeting;
        Slots waits;
    } cases[] = {{"photo_002", {}}, {"photo_001", {{1, 3}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.greeting);
        album(c.waits, {});
        PhotoAlbumGame* layer = open();
        // The layer is asked about after it has been told to leave, so the test holds on to it.
        eng::RefGuard keep(layer);
        runFor(0.3);
        layer->gobackMain();
        runFor(0.4);  // past the greeting's time, the fade still running
        EXPECT_EQ(plays(c.greeting), 0);
        EXPECT_FALSE(layer->isBackKeyEnabled());
        // Lets the scene change finish before the next case opens its own layer.
        runFor(0.5);
    }
}
