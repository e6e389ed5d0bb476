/*
 * Plays the hub scene through touches, back keys and timed frames: scrolling the room, tapping
 * stations, the shop, the camera, and the ways in and out. start() gives a hub at its first frames
 * and startSettled() one that has finished its opening pan, with the room at kMinX + 25. The saved
 * room position is static and decides between the pan and an immediate start, so many tests set it
 * before they build the hub. Station and decoration positions are in room coordinates and go
 * through onScreen() before they are touched.
 */
#include "HubFixture.h"

#include <cfloat>

#include "app/HealthNotice.h"
#include "app/MainMenu.h"
#include "app/ShareMenu.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scroll/DragDistance.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameController.h"
#include "frame/PhotoAlbumGame.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairSprite.h"
#include "frame/RepairTableView.h"

namespace {

using Hub = HubTest;

// Counts direct children whose dynamic type is T or derived from it. Deeper descendants are not
// counted.
template <class T>
int countChildren(const eng::Node* parent) {
    int n = 0;
    for (const eng::Node* c : parent->getChildren()) n += dynamic_cast<const T*>(c) != nullptr;
    return n;
}

// Finds a decoration by its slot number and not by its place among the children, so it still works
// after one has been removed. A slot without a decoration gives nullptr.
RepairSprite* decoration(MainScene* hub, int slot) {
    for (eng::Node* c : hub->getRoomNode()->getChildren()) {
        auto* s = dynamic_cast<RepairSprite*>(c);
        if (s && s->getCurRepairIdx() == slot) return s;
    }
    return nullptr;
}

TEST_F(Hub, TheRoomStandsEdgeToEdgeWithEveryStationAndDecoration) {
    MainScene* hub = start();
    ASSERT_NE(hub, nullptr);
    eng::Node* room = hub->getRoomNode();
    EXPECT_FLOAT_EQ(hub->getMinRoomX(), kMinX);
    EXPECT_FLOAT_EQ(hub->getMaxRoomX(), kMaxX);
    // The room can be dragged up to kMinX and kMaxX, but it comes to rest 25 inside them. That
    // margin is the rubber band.
    EXPECT_FLOAT_EQ(hub->restingMinX(), kMinX + 25);
    EXPECT_FLOAT_EQ(hub->restingMaxX(), kMaxX - 25);

    std::vector<float> backgrounds;
    int stations = 0, decorations = 0;
    eng::ParticleSystem* sparkle = nullptr;
    for (eng::Node* c : room->getChildren()) {
        // A z-order of 2 or less picks out the background pictures. The comparison below also
        // fixes the order in which they were added: centre, left, right.
        if (c->getZOrder() <= 2) backgrounds.push_back(c->getPositionX());
        stations += dynamic_cast<MiniGameNode*>(c) ? 1 : 0;
        decorations += dynamic_cast<RepairSprite*>(c) ? 1 : 0;
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) sparkle = p;
    }
    EXPECT_EQ(backgrounds, (std::vector<float>{0.f, -800.f, 800.f}));
    EXPECT_EQ(stations, 10);
    EXPECT_EQ(decorations, 26);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getZOrder(), 677);
    EXPECT_TRUE(nearPoint(sparkle->getPosition(), eng::Vec2(978, 258)));
    EXPECT_EQ(decoration(hub, 0)->getZOrder(), 888);
    EXPECT_EQ(station(hub, 0)->getZOrder(), 878);
}

TEST_F(Hub, TheCountersAndTheShopButtonStandUnderTheTopEdge) {
    // The count has to be stored before the hub is built, since the label shows it from the start.
    eng::UserDefault::getInstance().setIntegerForKey(HeartDataHander::kHeartKey, 37);
    MainScene* hub = start();
    // 35 below the top edge of the 1152 high view, which is y 1117.
    EXPECT_TRUE(nearPoint(hub->getHeartFrame()->getPosition(), eng::Vec2(384, 1152 - 35)));
    EXPECT_EQ(hub->getHeartFrame()->getZOrder(), MainScene::kHeartFrameZOrder);
    EXPECT_EQ(hub->getHeartCountLabel()->getString(), "37");
    EXPECT_TRUE(nearPoint(hub->getHeartCountLabel()->getPosition(), eng::Vec2(90 + 12, 35 - 4)));
    ASSERT_EQ(hub->getHeartStoreMenu()->getChildrenCount(), 1u);
    EXPECT_TRUE(nearPoint(hub->getHeartStoreMenu()->getChildren()[0]->getPosition(),
                          eng::Vec2(768 - 55 - 25, 1152 - 50 - 25)));
    EXPECT_EQ(hub->getHeartStoreMenu()->getZOrder(), MainScene::kHeartStoreZOrder);

    HeartDataHander::addHeartNums(1);
    // The label follows the store through this call: 37 + 1 = 38.
    hub->refreshValueWhenCallBought();
    EXPECT_EQ(hub->getHeartCountLabel()->getString(), "38");
}

TEST_F(Hub, TheFirstVisitPansFromTheLeftEndAndOnlyThenTakesTouches) {
    eng::Scene* scene = MainScene::scene();
    MainScene* hub = hubOf(scene);
    eng::Node* room = hub->getRoomNode();
    // The pan starts at the full limit kMaxX, not at the resting position 25 inside it, and ends
    // at the resting position on the other side.
    EXPECT_TRUE(nearPoint(room->getPosition(), eng::Vec2(kMaxX, kCentreY)));
    eng::Director::getInstance().runWithScene(scene);
    seconds(1.5);
    // Touches stay off while the pan runs. After 1.5 of its 3 seconds the room is half way between
    // kMaxX and kMinX + 25.
    EXPECT_FALSE(hub->isTouchEnabled());
    // Within a frame's travel of half way.
    EXPECT_NEAR(room->getPositionX(), (kMaxX + kMinX + 25) / 2, 8.f);
    seconds(1.6);
    EXPECT_TRUE(hub->isTouchEnabled());
    EXPECT_TRUE(touches().hasDelegate(hub));
    EXPECT_EQ(hub->getTouchPriority(), MainScene::kTouchPriority);
    EXPECT_TRUE(nearPoint(room->getPosition(), eng::Vec2(kMinX + 25, kCentreY)));
}

TEST_F(Hub, AfterSixTenthsTheBackKeyTheBannerAndTheWelcome) {
    MainScene* hub = start();
    // 0.55 s lies just before the 0.6 s mark and 0.65 s just after it, so the pair of checks pins
    // the delay down.
    seconds(0.55);
    EXPECT_FALSE(hub->isBackKeyEnabled());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(played("welcome_001"), 0);
    seconds(0.1);
    EXPECT_TRUE(hub->isBackKeyEnabled());
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_EQ(played("welcome_001"), 1);
    EXPECT_NE(eng::AudioEngine::getInstance().getMusicPath().find("bg_homepage.mp3"), std::string::npos);
    EXPECT_TRUE(eng::AudioEngine::getInstance().isBackgroundMusicPlaying());
}

TEST_F(Hub, AReturnPutsTheRoomWhereItWasAndTakesTouchesAtOnce) {
    MainScene::setSavedRoomPosition(eng::Vec2(200, kCentreY));
    MainScene* hub = start();
    EXPECT_TRUE(nearPoint(hub->getRoomNode()->getPosition(), eng::Vec2(200, kCentreY)));
    EXPECT_TRUE(hub->isTouchEnabled());
    // With a saved position there is no pan to wait for, which is why touches are on at once.
    EXPECT_EQ(hub->getRoomNode()->numberOfRunningActions(), 0u);
}

TEST_F(Hub, AHorizontalDragFollowsTheFingerIntoTheRubberBandAndSnapsBack) {
    MainScene* hub = startSettled();
    eng::Node* room = hub->getRoomNode();
    const float x0 = room->getPositionX();
    down({100, 100});
    move({110, 100});
    // The room covers less ground than the finger: 10 / 1.755 is about 5.7. The fling speed uses
    // another divisor, 10 / 1.35, about 7.4.
    EXPECT_NEAR(room->getPositionX(), x0 + 10 / 1.755f, 1e-3);
    EXPECT_NEAR(hub->getFlingSpeed(), 10 / 1.35f, 1e-4);
    // Far to the left: the room's right end shows, held at the drag range.
    for (int i = 0; i < 20; ++i) move({110.f - 20.f * (i + 1), 100});
    // The finger has gone 400 to the left, which would be about 228 of room travel. The room had
    // some 31 left to kMinX and stops there.
    EXPECT_FLOAT_EQ(room->getPositionX(), kMinX);
    up({-290, 100});
    // A lift inside the rubber band drops the speed, so that coasting does not work against the
    // way back.
    EXPECT_FLOAT_EQ(hub->getFlingSpeed(), 0.f);
    seconds(0.15);
    EXPECT_GT(room->getPositionX(), kMinX);
    seconds(0.2);
    EXPECT_FLOAT_EQ(room->getPositionX(), kMinX + 25);
    // Another half second shows that the room stays at rest and does not swing past.
    seconds(0.5);
    EXPECT_FLOAT_EQ(room->getPositionX(), kMinX + 25);
}

TEST_F(Hub, ALiftedFlingCoastsWithEveryFrameKeepingNineTenths) {
    // Starting at 300 leaves space for the whole coast, which adds up to about 65, so the range
    // limits do not disturb the steps.
    MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
    MainScene* hub = start();
    eng::Node* room = hub->getRoomNode();
    hub->setFlingSpeed(10.f);
    std::vector<float> steps;
    float x = room->getPositionX();
    for (int i = 0; i < 40; ++i) {
        ticks(1);
        if (room->getPositionX() != x) steps.push_back(room->getPositionX() - x);
        x = room->getPositionX();
    }
    ASSERT_GE(steps.size(), 3u);
    // The steps are 0.8 of the speed that is left after the frame: 10 * 0.9 = 9 gives 7.2, then
    // 8.1 gives 6.48 and 7.29 gives 5.832.
    EXPECT_NEAR(steps[0], 7.2f, 1e-4);
    EXPECT_NEAR(steps[1], 6.48f, 1e-4);
    EXPECT_NEAR(steps[2], 5.832f, 1e-4);
    // 10 * 0.9^n falls to 1 or less after 22 frames.
    EXPECT_EQ(steps.size(), 22u);
    EXPECT_LE(std::abs(hub->getFlingSpeed()), 1.f);
    // The step's length does not matter, only the frame.
    hub->setFlingSpeed(10.f);
    const float before = room->getPositionX();
    // One frame of half a second moves the room by the same 7.2 as a short one. A scroll scaled by
    // time would jump much further.
    eng::Director::getInstance().tick(0.5f);
    EXPECT_NEAR(room->getPositionX() - before, 7.2f, 1e-4);
}

TEST_F(Hub, CoastingStopsAtTheRestingRange) {
    // The room starts 5 short of its resting limit. The first step at speed 40 would be 28.8, so
    // it has to be cut to the limit and must not carry the room into the rubber band.
    MainScene::setSavedRoomPosition(eng::Vec2(kMaxX - 30, kCentreY));
    MainScene* hub = start();
    hub->setFlingSpeed(40.f);
    seconds(1);
    EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), kMaxX - 25);
}

TEST_F(Hub, FlingRulesOfTheMovesAndTheLift) {
    struct Case {
        const char* what;
        std::vector<eng::Vec2> moves;  // deltas
        double restBeforeLift;
        bool coasts;
    } cases[] = {
        {"a quick flick coasts", {{12, 0}, {20, 2}}, 0.0, true},
        {"a finger that rests before lifting", {{12, 0}, {20, 2}}, 0.1, false},
        {"a vertical drag never scrolls", {{2, 30}, {1, -25}}, 0.0, false},
        {"a rest between moves drops the speed", {{30, 0}}, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
        MainScene* hub = start();
        eng::Node* room = hub->getRoomNode();
        eng::Vec2 at(400, 300);
        down(at);
        for (const eng::Vec2& d : c.moves) {
            at = at + d;
            move(at);
            // One frame between the moves keeps the pause far below the 75 ms after which the
            // speed starts afresh.
            ticks(1);
        }
        // This picks the drag whose first move is steeper than it is wide, {2, 30}. Such a drag
        // must leave both the room and the speed untouched.
        if (c.moves.front().x < std::abs(c.moves.front().y)) {
            EXPECT_FLOAT_EQ(room->getPositionX(), 300.f);
            EXPECT_FLOAT_EQ(hub->getFlingSpeed(), 0.f);
        }
        seconds(c.restBeforeLift);
        up(at);
        const float lifted = room->getPositionX();
        ticks(3);
        // Three frames after the lift, a room that has left its place is coasting. A rest of 0.1 s
        // before the lift is longer than 75 ms and prevents that.
        EXPECT_EQ(room->getPositionX() != lifted, c.coasts);
    }
}

TEST_F(Hub, AMoveAfterARestOfMoreThanSeventyFiveMillisecondsStartsTheSpeedAfresh) {
    MainScene* hub = startSettled();
    down({400, 300});
    move({430, 300});
    EXPECT_NEAR(hub->getFlingSpeed(), 30 / 1.35f, 1e-4);
    seconds(0.1);
    move({432, 300});
    // The late move of 2 counts as a new beginning and gives no speed. The next one sets it from
    // its own distance, 8 / 1.35, with nothing left of the earlier 30.
    EXPECT_FLOAT_EQ(hub->getFlingSpeed(), 0.f);
    move({440, 300});
    EXPECT_NEAR(hub->getFlingSpeed(), 8 / 1.35f, 1e-4);
}

TEST_F(Hub, AMoveOfNothingChangesNothing) {
    MainScene* hub = startSettled();
    MiniGameNode* book = station(hub, 9);
    const eng::Vec2 at = onScreen(hub, book->getPosition());
    down(at);
    ASSERT_EQ(hub->getTouchedNode(), book);
    ticks(3);
    const float waited = hub->getTimeSinceMove();
    EXPECT_GT(waited, 0.f);
    move(at);
    // A touch event without movement must not restart the clock: otherwise a finger held still
    // would look as if it were moving, and the rest before a lift would go unnoticed. The touched
    // station is kept as well.
    EXPECT_FLOAT_EQ(hub->getTimeSinceMove(), waited);
    EXPECT_EQ(hub->getTouchedNode(), book);
}

TEST_F(Hub, ShortMovesKeepTheTapAndOneLongMoveTurnsItIntoADrag) {
    struct Case {
        std::vector<float> movesInInches;
        bool tap;
    } cases[] = {{{0.03f, 0.03f}, true}, {{0.05f}, false}, {{0.04f, 0.04f, 0.04f}, true}};
    // The moves are judged one at a time and not by their sum: three of 0.04 inch make 0.12 and
    // still leave a tap, while a single move of 0.05 inch is a drag.
    for (const Case& c : cases) {
        MainScene* hub = startSettled();
        MiniGameNode* book = station(hub, 9);
        eng::Vec2 at = onScreen(hub, book->getPosition());
        down(at);
        for (float in : c.movesInInches) {
            at = at + eng::Vec2(inches(in), 0);
            move(at);
        }
        EXPECT_EQ(hub->getTouchedNode() == book, c.tap) << c.movesInInches.size();
    }
}

TEST_F(Hub, ATapOnTwoStationsChoosesTheOneNearerToTheFinger) {
    MainScene* hub = startSettled();
    // Stations 3 and 4 overlap between x 770 and 848, y -348 and -190.
    down(onScreen(hub, {800, -300}));
    EXPECT_EQ(hub->getTouchedNode(), station(hub, 3));
    // Cancelling ends the touch without opening the station, so the hub is free for the next
    // point.
    cancel(onScreen(hub, {800, -300}));
    down(onScreen(hub, {840, -200}));
    EXPECT_EQ(hub->getTouchedNode(), station(hub, 4));
    cancel(onScreen(hub, {840, -200}));
    down(onScreen(hub, {-1000, -1000}));
    EXPECT_EQ(hub->getTouchedNode(), nullptr);
}

TEST_F(Hub, AFadingStationCannotBeTappedAndIsGoneAfterASecond) {
    MainScene* hub = startSettled();
    // Marks station 3 as over and starts its fade. It is still in the room at this point, so the
    // touch below has to pass it by.
    hub->backedHander(3);
    MiniGameNode* cut = station(hub, 3);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->isGameOver());
    down(onScreen(hub, {800, -300}));
    // The same point chose station 3 in the test above. Now the touch falls through to the other
    // station that covers it.
    EXPECT_EQ(hub->getTouchedNode(), station(hub, 4));
    cancel(onScreen(hub, {800, -300}));
    seconds(1.05);
    EXPECT_EQ(station(hub, 3), nullptr);
    // No station has that number: nothing happens.
    hub->backedHander(12);
    EXPECT_NE(station(hub, 4), nullptr);
}

TEST_F(Hub, ACompletedGameReturnsToAHubWhoseStationFades) {
    MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
    eng::Director::getInstance().runWithScene(MainScene::sceneWithBackedHander(3));
    // One tick is enough to get the hub running, while the station's fade has hardly begun.
    ticks(1);
    MainScene* hub = runningHub();
    ASSERT_NE(station(hub, 3), nullptr);
    EXPECT_TRUE(station(hub, 3)->isGameOver());
    seconds(1.1);
    EXPECT_EQ(station(hub, 3), nullptr);
    // Nothing is kept: the next hub has it again.
    eng::Director::getInstance().replaceScene(MainScene::scene());
    ticks(2);
    ASSERT_NE(station(runningHub(), 3), nullptr);
    EXPECT_FALSE(station(runningHub(), 3)->isGameOver());
}

TEST_F(Hub, ACancelledTouchOnAStationOpensNothing) {
    MainScene* hub = startSettled();
    const eng::Vec2 at = onScreen(hub, station(hub, 9)->getPosition());
    down(at);
    cancel(at);
    EXPECT_FALSE(hub->isTouchingNow());
    // Both the touch and the touched station have to be cleared, or a later lift could open a
    // station that nobody is pressing any more.
    EXPECT_EQ(hub->getTouchedNode(), nullptr);
    EXPECT_FALSE(hub->isGoingToGameNow());
    EXPECT_EQ(played("button01"), 0);
}

TEST_F(Hub, GoingHomeFadesToTheTitleOnceAndForgetsTheRoom) {
    MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
    MainScene* hub = start();
    seconds(0.7);
    // Earlier messages are dropped here, so that the counts below belong to the way home.
    host::JavaPeer::clearRecord();
    hub->callBackForHome();
    EXPECT_TRUE(hub->isGoingHomeNow());
    EXPECT_FALSE(hub->isBackKeyEnabled());
    // Going home forgets the room's place, so the next visit begins with the pan again. Going into
    // a game saves it instead.
    EXPECT_FALSE(MainScene::hasSavedRoomPosition());
    EXPECT_TRUE(eng::Director::getInstance().isFading());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(sent(31).size(), 1u);
    // The second call comes while the first is still fading. It has to return early, and the
    // message count stays at 1.
    hub->callBackForHome();
    EXPECT_EQ(sent(31).size(), 1u);
    // Through black to the title.
    ticks(6);
    const eng::Color4B overlay = eng::Director::getInstance().getFadeOverlay();
    // A few ticks into the fade the overlay has no colour but already some opacity, which means
    // black and not white.
    EXPECT_EQ(overlay.r + overlay.g + overlay.b, 0);
    EXPECT_GT(overlay.a, 0);
    seconds(0.5);
    EXPECT_EQ(runningHub(), nullptr);
}

TEST_F(Hub, TheBackKeyGoesHomeWithItsSound) {
    MainScene* hub = start();
    seconds(0.7);
    eng::Director::getInstance().backKeyPressed();
    EXPECT_TRUE(hub->isGoingHomeNow());
    EXPECT_EQ(played("button"), 1);
    // The hub's sounds stop before it, and it goes on.
    EXPECT_TRUE(sounding("button"));
}

TEST_F(Hub, AHubThatIsLeavingEarlyTurnsNeitherTheBackKeyNorTheBannerOn) {
    MainScene* hub = start();
    // The hub leaves before its step at 0.6 s is due. At 0.7 s that step would have run, and it
    // must not switch anything on for a hub that is on its way out.
    seconds(0.3);
    hub->callBackForHome();
    seconds(0.4);
    EXPECT_FALSE(hub->isBackKeyEnabled());
    EXPECT_FALSE(JNICommon::isBannerShown());
}

TEST_F(Hub, AChosenDecorationChangesItsPartnersAndComesIntoView) {
    struct Case {
        int slot;
        std::vector<int> changed;
        float startX;
        float focusX;  // room x that ends at the visible centre
    } cases[] = {
        {9, {9}, 300.f, 782.f},
        {8, {8, 9}, 900.f, -448.f},
        {8, {8, 9}, -200.f, 450.f},
        {10, {10, 11}, 900.f, -448.f},
        {24, {24, 25}, -300.f, 450.f},
        {18, {18, 19}, 300.f, 730.f},
        {19, {19}, 300.f, 730.f},
        {0, {0}, 300.f, -1080.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        eng::UserDefault& store = eng::UserDefault::getInstance();
        // The store outlives the hub, so the slots are put back to 0 before a new case. Otherwise
        // a 2 left by an earlier case would pass as a change.
        for (int s = 0; s < 26; ++s) store.setIntegerForKey(RepairSprite::storeKey(s).c_str(), 0);
        MainScene::setSavedRoomPosition(eng::Vec2(c.startX, kCentreY));
        MainScene* hub = start();
        // The change sound blocks itself while it plays.
        NQAudio::sound.stopAllSounds();
        // The count runs on over the cases, so the check uses the difference. A changed pair plays
        // the sound once, not twice.
        const int soundsBefore = played("common_011");
        hub->repairTableViewClicked(c.slot, 2);
        for (int s = 0; s < 26; ++s) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), s) != c.changed.end();
            EXPECT_EQ(store.getIntegerForKey(RepairSprite::storeKey(s).c_str(), 0), changed ? 2 : 0) << s;
        }
        EXPECT_EQ(played("common_011") - soundsBefore, 1);
        seconds(0.25);
        // A decoration at x is centred when the room stands at 384 - x, limited to the resting
        // range. Slot 9 gives 384 - 782 = -398, and slot 0 asks for 384 + 1080 = 1464, which is
        // cut to kMaxX - 25 where that is lower.
        const float expected = std::clamp(384.f - c.focusX, kMinX + 25, kMaxX - 25);
        EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), expected);
    }
}

TEST_F(Hub, ADecorationAlreadyInViewDoesNotMoveTheRoom) {
    // Decoration 4 stands at x 10: the room at 377 shows it 3 from the centre.
    MainScene::setSavedRoomPosition(eng::Vec2(377, kCentreY));
    MainScene* hub = start();
    hub->repairTableViewClicked(4, 1);
    // Exact centring would need the room at 384 - 10 = 374. A gap of 3 is too small to start a
    // scroll.
    EXPECT_EQ(hub->getRoomNode()->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), 377.f);
}

TEST_F(Hub, AMissingDecorationScrollsToTheRightEndAndChangesNothing) {
    MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
    MainScene* hub = start();
    decoration(hub, 5)->removeFromParent();
    hub->repairTableViewClicked(5, 1);
    // The store keeps its 0: a choice is not written for a decoration that is not in the room.
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey(RepairSprite::storeKey(5).c_str(), 0), 0);
    seconds(0.25);
    EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), kMinX + 25);
}

TEST_F(Hub, ADecorationChosenDuringTheFirstPanStillLeavesTheHubTakingTouches) {
    MainScene* hub = start();
    seconds(1);
    // One second into the three-second pan, the scroll to the decoration takes over. Touches are
    // normally turned on when the pan ends, so cutting it short must not lose that step.
    hub->repairTableViewClicked(0, 1);
    seconds(0.25);
    EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), std::min(384.f + 1080.f, kMaxX - 25));
    EXPECT_TRUE(hub->isTouchEnabled());
    // And it scrolls.
    down({400, 300});
    move({380, 300});
    up({380, 300});
    // The drag of 20 to the left moves the room by about 11, away from its resting limit.
    EXPECT_LT(hub->getRoomNode()->getPositionX(), kMaxX - 25);
}

TEST_F(Hub, ARoomNarrowerThanTheViewStandsCentredAndStill) {
    struct Case {
        int centre, side;
    } cases[] = {{300, 100}, {700, 20}};  // narrower than the view; wider by only 12
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        writePicture("mains_cbg.jpg", c.centre, 8);
        writePicture("mains_lbg.jpg", c.side, 8);
        writePicture("mains_rbg.jpg", c.side, 8);
        // Without this the cache would hand out the pictures loaded earlier, and the new sizes
        // would have no effect.
        eng::TextureCache::getInstance().removeAllTextures();
        MainScene* hub = start();
        EXPECT_LE(hub->getMinRoomX(), hub->getMaxRoomX());
        // The margins take 25 at either end, 50 together. A room wider by 12 would get a resting
        // minimum above its maximum, so both collapse to the centre, 384.
        EXPECT_FLOAT_EQ(hub->restingMinX(), 384.f);
        EXPECT_FLOAT_EQ(hub->restingMaxX(), 384.f);
        // Past the length of the opening pan, which has nowhere to go here.
        seconds(3.1);
        EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), 384.f);
        down({400, 300});
        move({300, 300});
        up({300, 300});
        seconds(1);
        EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), 384.f);
    }
}

TEST_F(Hub, AMissingStationIsLeftOutAndTheOthersStand) {
    // An empty list in place of the armature data makes this one station fail to build. Its
    // neighbours show that the loop goes on after the failure.
    writable.write("wash.ExportJson", "[]");
    MainScene* hub = start();
    EXPECT_EQ(station(hub, 6), nullptr);
    EXPECT_NE(station(hub, 5), nullptr);
    EXPECT_NE(station(hub, 7), nullptr);
}

TEST_F(Hub, TheCameraPhotographsOnlyTheRoomIntoTheShareMenu) {
    MainScene* hub = startSettled();
    // The shop is built on its first use, so it is opened here to give the check below a shop that
    // can be hidden.
    hub->switchHeartStore();
    host::JavaPeer::clearRecord();
    hub->callBackForCamera();
    for (eng::Node* control : std::initializer_list<eng::Node*>{hub->getMainMenu(), hub->getHeartStoreMenu(),
                                                                hub->getHeartFrame(), hub->getRepairTableView()})
        EXPECT_FALSE(control->isVisible());
    ShareMenu* share = nullptr;
    for (eng::Node* c : hub->getChildren())
        if (auto* m = dynamic_cast<ShareMenu*>(c)) share = m;
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getZOrder(), MainScene::kShareMenuZOrder);
    EXPECT_EQ(share->delegate, static_cast<ShareMenuDelegate*>(hub));
    EXPECT_TRUE(share->showAdmobOnClose);
    eng::Sprite* photo = share->getPhoto();
    // The photograph is rendered into a texture, whose rows run from the bottom up, so the sprite
    // is flipped to stand upright. Its size is that of the whole view.
    EXPECT_TRUE(photo->isFlipY());
    EXPECT_FLOAT_EQ(photo->getContentSize().width, 768.f);
    EXPECT_FLOAT_EQ(photo->getContentSize().height, 1152.f);
    // The room is where it was.
    EXPECT_FLOAT_EQ(hub->getRoomNode()->getPositionX(), kMinX + 25);

    // Closing brings the controls and the banner back; the back key went to
    // the pop-up, not to the hub.
    eng::Director::getInstance().backKeyPressed();
    EXPECT_FALSE(hub->isGoingHomeNow());
    for (eng::Node* control : std::initializer_list<eng::Node*>{hub->getMainMenu(), hub->getHeartStoreMenu(),
                                                                hub->getHeartFrame(), hub->getRepairTableView()})
        EXPECT_TRUE(control->isVisible());
    // The controls are back at once, but the banner needs a moment more.
    seconds(0.3);
    EXPECT_TRUE(JNICommon::isBannerShown());
}

TEST_F(Hub, TheCameraPictureHoldsTheRoomAndNoneOfTheControls) {
    // The heart frame gets a picture as large as the view, so it would cover the whole photograph
    // if it were not hidden in time.
    writePicture("comm_heartFrame.png", 768, 1152);
    MainScene* hub = startSettled();
    hub->callBackForCamera();
    ShareMenu* share = nullptr;
    for (eng::Node* c : hub->getChildren())
        if (auto* m = dynamic_cast<ShareMenu*>(c)) share = m;
    ASSERT_NE(share, nullptr);
    // The background pictures are only 8 high and nothing of the room stands
    // near the top: the full-screen heart frame would show there.
    const eng::Texture* t = share->getPhoto()->getTexture();
    // The index is the alpha byte of the pixel in column 384, at four bytes a pixel: 3 + 4 * 384 =
    // 1539. Row 576 is half way up and crosses the opaque background, while row 1100 must be fully
    // transparent.
    EXPECT_EQ(t->rowAt(576)[3 + 4 * 384], 255);
    EXPECT_EQ(t->rowAt(1100)[3 + 4 * 384], 0);
}

TEST_F(Hub, TheShopIsBuiltOnTheFirstPressAndSwitchedAfterwards) {
    MainScene* hub = startSettled();
    // The corner menu is opened first, so that the press on the shop button can be seen to close
    // it.
    hub->getMainMenu()->meunOpenCloseSwitch();
    ASSERT_TRUE(hub->getMainMenu()->isMenuOpened());
    EXPECT_EQ(hub->getRepairTableView(), nullptr);
    hub->switchHeartStore();
    EXPECT_FALSE(hub->getMainMenu()->isMenuOpened());
    RepairTableView* shop = hub->getRepairTableView();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), hub);
    EXPECT_EQ(shop->getZOrder(), MainScene::kShopZOrder);
    EXPECT_EQ(shop->delegate, static_cast<RepairTableViewDelegate*>(hub));
    // The panel needs this time to slide in before the next press.
    seconds(0.6);
    EXPECT_FALSE(shop->isPanelHidden());
    hub->switchHeartStore();
    // The same object comes back: later presses switch the panel and do not build a second shop.
    // The hidden flag changes at the press, not at the end of the slide.
    EXPECT_EQ(hub->getRepairTableView(), shop);
    EXPECT_TRUE(shop->isPanelHidden());
    seconds(0.4);
    hub->switchHeartStore();
    EXPECT_FALSE(shop->isPanelHidden());
    seconds(0.4);
    // The corner menu opening sends the shop away.
    hub->getMainMenu()->meunOpenCloseSwitch();
    EXPECT_TRUE(shop->isPanelHidden());
}

TEST_F(Hub, ATouchOnTheOpenShopIsTheShopsAndOneElsewhereHidesIt) {
    MainScene* hub = startSettled();
    hub->switchHeartStore();
    seconds(0.6);
    RepairTableView* shop = hub->getRepairTableView();
    // x 768 - 85 = 683 at half the height of the view lies on the panel once it has slid in.
    const eng::Vec2 onShop(768 - 85, 576);
    ASSERT_TRUE(shop->isContainsPoint(onShop));
    // Open the corner menu quietly, so the shop stays out.
    MainMenu* menu = hub->getMainMenu();
    // With its delegate in place, the opening menu would tell the hub, and the hub would hide the
    // shop. The delegate is put back as soon as the menu is open.
    menu->delegate = nullptr;
    menu->changeMenuStatus(true);
    menu->delegate = hub;

    down(onShop);
    // The hub leaves this touch to the shop but still closes the corner menu.
    EXPECT_FALSE(hub->isTouchingNow());
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_FALSE(shop->isPanelHidden());
    up(onShop);

    menu->delegate = nullptr;
    menu->changeMenuStatus(true);
    menu->delegate = hub;
    seconds(0.4);
    down({200, 576});
    // Beside the panel the touch belongs to the hub, and the same press closes the corner menu and
    // hides the shop.
    EXPECT_TRUE(hub->isTouchingNow());
    EXPECT_FALSE(menu->isMenuOpened());
    EXPECT_TRUE(shop->isPanelHidden());
    up({200, 576});
}

TEST_F(Hub, TheBackKeyLeavesAnOpenPopUpAlone) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. They return void, which
        // the ASSERT macros need, and a failed ASSERT inside leaves just the lambda.
        void (*open)(MainScene*);
    } cases[] = {
        {"info dialog", [](MainScene* hub) { hub->getMainMenu()->gotoRate(); }},
        {"buy alert",
         [](MainScene* hub) {
             hub->switchHeartStore();
             seconds(1.2);
             RepairTableView* shop = hub->getRepairTableView();
             // Finds the first entry that costs at least one heart, since it is the price that
             // leads to the buy alert.
             int priced = 0;
             while (priced < static_cast<int>(shop->getEntries().size()) && shop->getHeartPrice(priced) < 1) ++priced;
             ASSERT_LT(priced, static_cast<int>(shop->getEntries().size()));
             // Moved without animation, so the table is already in its final place when the cell
             // is looked up.
             shop->getTableView()->setContentOffset(shop->getTableView()->minContainerOffset(), false);
             shop->tableCellTouched(shop->getTableView(), shop->getTableView()->cellAtIndex(priced));
             ASSERT_EQ(countChildren<RepairBuyAlert>(shop), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene* hub = startSettled();
        c.open(hub);
        // The pop-up takes this press for itself, and the hub underneath must not see it.
        eng::Director::getInstance().backKeyPressed();
        EXPECT_FALSE(hub->isGoingHomeNow());
        seconds(0.5);
        // The pop-up closed itself; the next press goes home.
        eng::Director::getInstance().backKeyPressed();
        EXPECT_TRUE(hub->isGoingHomeNow());
        // The fade to the title has to end before the next case starts a new hub.
        seconds(1.0);
    }
}

TEST_F(Hub, TheCornerMenusHomeButtonGoesHome) {
    MainScene* hub = startSettled();
    // The cast picks the delegate base inside the hub object, so the pointers compared have the
    // same type.
    EXPECT_EQ(hub->getMainMenu()->delegate, static_cast<MainMenuDelegate*>(hub));
    EXPECT_EQ(hub->getMainMenu()->getZOrder(), MainScene::kMainMenuZOrder);
    hub->getMainMenu()->gotoHome();
    EXPECT_TRUE(hub->isGoingHomeNow());
}

TEST_F(Hub, TheHealthNoticeIsBlackExceptOnHuawei) {
    MainScene* hub = start();
    eng::SystemFontLabel* notice = nullptr;
    for (eng::Node* c : hub->getChildren())
        if (auto* l = dynamic_cast<eng::SystemFontLabel*>(c)) notice = l;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getZOrder(), HealthNotice::kZOrder);
    EXPECT_EQ(notice->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_EQ(notice->getString(), HealthNotice::text());
    EXPECT_TRUE(nearPoint(notice->getPosition(), eng::Vec2(384, 100)));

    // The second half needs a fresh start, with the new channel answer set before the hub is
    // built.
    eng::Director::getInstance().reset();
    RXUtils::reset();
    RXUtils::start("salon", 0);
    host::JavaPeer::setAnswer(126, "HUAWEI");
    hub = start();
    // On this channel there is no label at all, not one in another colour.
    for (eng::Node* c : hub->getChildren()) EXPECT_EQ(dynamic_cast<eng::SystemFontLabel*>(c), nullptr);
}

TEST_F(Hub, ATapOnTheBookFadesThroughWhiteIntoTheAlbum) {
    MainScene* hub = startSettled();
    ASSERT_TRUE(JNICommon::isBannerShown());
    host::JavaPeer::clearRecord();
    MiniGameNode* book = station(hub, 9);
    // The room's place is noted before the tap, because it is what must be saved now and restored
    // on the return.
    const eng::Vec2 roomAt = hub->getRoomNode()->getPosition();
    // The tap lands 10 off the book's centre in both directions. The sparkle below still has to
    // appear at the centre, not under the finger.
    tap(onScreen(hub, book->getPosition() + eng::Vec2(10, 10)));
    EXPECT_TRUE(hub->isGoingToGameNow());
    EXPECT_FALSE(hub->isBackKeyEnabled());
    EXPECT_EQ(played("button01"), 1);
    EXPECT_TRUE(sounding("button01"));  // the hub's sounds stop before it
    EXPECT_TRUE(nearPoint(MainScene::getSavedRoomPosition(), roomAt));
    bool sparkle = false;
    for (eng::Node* c : hub->getRoomNode()->getChildren())
        sparkle |= dynamic_cast<eng::ParticleSystem*>(c) && c->getZOrder() == MainScene::kEntrySparkleZOrder &&
                   nearPoint(c->getPosition(), book->getPosition());
    EXPECT_TRUE(sparkle);
    EXPECT_TRUE(eng::Director::getInstance().isFading());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(sent(31).size(), 1u);
    ticks(6);
    const eng::Color4B overlay = eng::Director::getInstance().getFadeOverlay();
    // The three channels together make 765, so the overlay is white here, unlike the black one on
    // the way home.
    EXPECT_EQ(overlay.r + overlay.g + overlay.b, 3 * 255);
    EXPECT_GT(overlay.a, 0);
    EXPECT_GT(book->getScale(), 0.8f);
    seconds(0.5);
    eng::Scene* running = eng::Director::getInstance().getRunningScene();
    ASSERT_EQ(running->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<PhotoAlbumGame*>(running->getChildren().front()), nullptr);

    // Home from the album: the room where it was, touches on at once, the
    // book still standing.
    MiniGameController::gobackMainScene(false);
    seconds(0.6);
    MainScene* back = runningHub();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(nearPoint(back->getRoomNode()->getPosition(), roomAt));
    EXPECT_TRUE(back->isTouchEnabled());
    // The album was left with false, meaning not completed, so the station is not marked as over.
    EXPECT_FALSE(station(back, 9)->isGameOver());
}

TEST_F(Hub, TwoStationsTappedQuicklyOpenOnlyTheFirst) {
    MainScene* hub = startSettled();
    host::JavaPeer::clearRecord();
    tap(onScreen(hub, station(hub, 9)->getPosition()));
    // This tap falls into the fade that the first one began. It must not play a sound, send a
    // message or replace the chosen game, which stays at 9.
    tap(onScreen(hub, station(hub, 4)->getPosition()));
    EXPECT_EQ(played("button01"), 1);
    EXPECT_EQ(sent(31).size(), 1u);
    EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), 9);
    seconds(0.6);
    eng::Scene* running = eng::Director::getInstance().getRunningScene();
    EXPECT_NE(dynamic_cast<PhotoAlbumGame*>(running->getChildren().front()), nullptr);
}

TEST_F(Hub, HomeFromACompletedGameFadesItsStationAndFromAnUncompletedOneNot) {
    for (bool completed : {true, false}) {
        SCOPED_TRACE(completed);
        MainScene::setSavedRoomPosition(eng::Vec2(300, kCentreY));
        start();
        // The game scene is put in place directly, without a tap, so that the way back is tested
        // on its own.
        eng::Scene* game = MiniGameController::sceneWithMiniGameIdx(3);
        ASSERT_NE(game, nullptr);
        eng::Director::getInstance().replaceScene(game);
        ticks(2);
        MiniGameController::gobackMainScene(completed);
        // Long enough for the new hub to run, but too short for the station's one-second fade, so
        // station 3 is still there and can be asked whether it is over.
        seconds(0.6);
        MainScene* hub = runningHub();
        ASSERT_NE(hub, nullptr);
        ASSERT_NE(station(hub, 3), nullptr);
        EXPECT_EQ(station(hub, 3)->isGameOver(), completed);
        EXPECT_FALSE(station(hub, 4)->isGameOver());
        seconds(1);
        // One more second removes the station of the completed game. After an uncompleted one it
        // stays.
        EXPECT_EQ(station(hub, 3) == nullptr, completed);
    }
}

// A station that leads nowhere: the controller has no scene for it.
class NowhereStation : public MiniGameNode {
public:
    static NowhereStation* create() {
        auto* s = new NowhereStation();
        // It is built with a valid number, so it loads like a real station. The number is changed
        // afterwards to 12, for which the controller gives no scene.
        s->initWithIdx(2);
        s->miniGameIdx = 12;
        s->autorelease();
        return s;
    }
};

TEST_F(Hub, AStationThatGivesNoSceneLeavesTheHubTakingTouches) {
    MainScene::setSavedRoomPosition(eng::Vec2(384, kCentreY));
    MainScene* hub = start();
    seconds(0.7);
    NowhereStation* nowhere = NowhereStation::create();
    // With the room at 384, room x 0 lands on the middle of the view, at screen x 384.
    nowhere->setPosition(0, 400);
    hub->getRoomNode()->addChild(nowhere, 5000);
    tap(onScreen(hub, nowhere->getPosition()));
    ASSERT_TRUE(logged("MiniGameController: no mini-game 12"));
    // The tap had already begun the way into a game. When no scene comes, the state has to be
    // taken back, or the hub would stay deaf to touches and the back key.
    EXPECT_FALSE(hub->isGoingToGameNow());
    EXPECT_TRUE(hub->isBackKeyEnabled());
    EXPECT_FALSE(eng::Director::getInstance().isFading());
    EXPECT_TRUE(nearPoint(MainScene::getSavedRoomPosition(), eng::Vec2(384, kCentreY)));
    EXPECT_EQ(runningHub(), hub);
    // The next tap goes where it leads.
    tap(onScreen(hub, station(hub, 2)->getPosition()));
    // A real station still opens after the failed attempt, which shows that no flag was left set.
    EXPECT_TRUE(hub->isGoingToGameNow());
    EXPECT_EQ(MiniGameController::getCurMiniGameIdx(), 2);
}

}  // namespace

// The unnamed namespace is closed, but its alias Hub can still be used in the rest of the file.
TEST_F(Hub, ACameraFlashThatEndsOnALeavingHubOpensNoShareMenu) {
    // Camera, then the hub is left within the flash, then back again within
    // the fade: no pop-up over the hub, no second interstitial, no banner
    // over the scene that comes.
    struct Case {
        const char* what;
        void (*leave)(MainScene*);
    } cases[] = {
        {"back key", [](MainScene*) { eng::Director::getInstance().backKeyPressed(); }},
        {"home button", [](MainScene* hub) { hub->getMainMenu()->gotoHome(); }},
        {"a station", [](MainScene* hub) { hub->gotoNextScene(station(hub, 9)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene* hub = startSettled();
        // The hub is read after it has been left, so the extra reference keeps it alive until the
        // end of the case.
        hub->retain();
        hub->getMainMenu()->gotoCamera();
        // 0.2 s into the flash, which is still running when the hub is left. At 0.2 + 0.35 = 0.55
        // s it is over.
        seconds(0.2);
        host::JavaPeer::clearRecord();
        c.leave(hub);
        EXPECT_TRUE(hub->isGoingHomeNow() || hub->isGoingToGameNow());
        // Counted after leaving, so a request made by the way out itself is already included. What
        // must not come is one more.
        const std::size_t interstitials = sent(31).size();
        seconds(0.35);  // the flash is over, the fade goes on
        for (eng::Node* child : hub->getChildren()) EXPECT_EQ(dynamic_cast<ShareMenu*>(child), nullptr);
        // Taking the photograph hides the controls, so a visible menu shows that the late camera
        // call did nothing.
        EXPECT_TRUE(hub->getMainMenu()->isVisible());
        eng::Director::getInstance().backKeyPressed();
        seconds(1.0);
        EXPECT_EQ(sent(31).size(), interstitials);
        EXPECT_FALSE(JNICommon::isBannerShown());
        hub->release();
    }
}
