/*
 * Host tests for a ledger that watches the stored heart count and accepts a change only when
 * hearts launched by step layers or shop purchases account for it. The fixture runs a step layer
 * over a small shop price list. Each test stores a starting count, starts the ledger, then
 * launches hearts, buys entries or alters the store behind its back. The ledger is polled by
 * calling check, mostly once per frame through the fixture's helper, and a mismatch comes back as
 * false with the reason in a shared error string. The store must be set before the ledger starts,
 * as that count is its baseline.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/sprites/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameFixture.h"
#include "frame/MiniGameProbe.h"
#include "frame/RepairPurchases.h"
#include "games/common/StepLayer.h"
#include "host/HeartLedger.h"

// Four sub-steps: the first counts two targets down, the second and the
// fourth have none, the third shows two tips.
class SubSteps : public StepLayer {
public:
    // Builds sub-step 1 at once, so the layer already has its two targets when the test runs it.
    // The test creates ledger_bg.png before calling this.
    bool init() override {
        if (!initStep(false, "ledger_bg.png")) return false;
        startNextStep(false);
        return true;
    }
    void addHeartOverHander() override { countTargetDown(); }
    using StepLayer::startNextStep;

protected:
    void buildSubStep(int n) override {
        if (n == 1) targetsLeft = 2;
        // The test on n sits in the loop condition, so other sub-steps create no tips. Sub-step 3
        // gets them at x 100 and 300, y 500, where the test later launches its hearts.
        for (int i = 0; n == 3 && i < 2; ++i) {
            eng::Sprite* tip = createTip(1.f, true);
            tip->setPosition(100.f + 200.f * static_cast<float>(i), 500.f);
            addChild(tip);
        }
        noActionRunning();
    }
};

namespace {

// A step layer running over a three-entry shop: 0 costs 5, 1 is free, 2
// costs 7.
class HeartLedgerTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::filesystem::create_directories(folder->res() + "/datalist");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the step layer is made.
        std::ofstream(folder->res() + "/datalist/repairTableData.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
            << entry(0, 3, 1, 5) << entry(1, 4, 1, 0) << entry(2, 5, 2, 7) << "</dict></plist>\n";
        step = ProbeStep::make(false);
        ASSERT_NE(step, nullptr);
        run(step);
    }
    static std::string entry(int number, int slot, int variant, int price) {
        return "<key>repairData_" + std::to_string(number) + "</key><dict><key>res_repairIdx</key><integer>" +
               std::to_string(slot) + "</integer><key>childType</key><integer>" + std::to_string(variant) +
               "</integer><key>heartPrice</key><integer>" + std::to_string(price) + "</integer></dict>\n";
    }
    // Writes the count straight to the store, past the functions that add and subtract hearts.
    // Called on a running ledger, it would itself be a change that nothing explains.
    static void storeHearts(int n) {
        eng::UserDefault::getInstance().setIntegerForKey(HeartDataHander::kHeartKey, n);
        eng::UserDefault::getInstance().flush();
    }
    // Checks after every frame; false at the first failure.
    bool frames(int n) {
        // The tick comes before the check, so whatever a test did just before the call is judged
        // after one more frame. Stopping at the first failure keeps that failure's message in
        // error.
        for (int i = 0; i < n; ++i) {
            FrameFolder::ticks(1);
            if (!ledger.check(error)) return false;
        }
        return true;
    }

    ProbeStep* step = nullptr;
    host::HeartLedger ledger;
    std::string error;
};

TEST_F(HeartLedgerTest, HeartsThatLandOrLeaveWithTheirLayerAreAwards) {
    storeHearts(3);
    ledger.start();
    EXPECT_EQ(ledger.startHearts(), 3);
    step->addHeartAction(eng::Vec2(300, 400), 0.5f);
    ASSERT_TRUE(frames(20)) << error;
    step->addHeartAction(eng::Vec2(200, 300), 0.5f);
    ASSERT_TRUE(frames(120)) << error;
    EXPECT_EQ(ledger.awarded(), 2);
    EXPECT_EQ(ledger.hearts(), 5);

    // Still in the air when the layer goes: stored as it leaves.
    step->addHeartAction(eng::Vec2(100, 100), 0.5f);
    ASSERT_TRUE(frames(20)) << error;
    step->removeFromParent();
    // Checked without another tick, because the heart has to be stored during the removal itself:
    // 5 becomes 6.
    EXPECT_TRUE(ledger.check(error)) << error;
    EXPECT_EQ(ledger.awarded(), 3);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 6);
}

TEST_F(HeartLedgerTest, AHeartLaunchedAsItsLayerGoesIsThatLayersOnly) {
    storeHearts(3);
    ledger.start();
    ASSERT_TRUE(frames(2)) << error;
    // Launched and stored between two looks: never seen in the air.
    step->addHeartAction(eng::Vec2(100, 100), 0.5f);
    step->removeFromParent();
    EXPECT_TRUE(ledger.check(error)) << error;
    EXPECT_EQ(ledger.awarded(), 1);

    // Two so is one more than a layer that goes can explain.
    ProbeStep* second = ProbeStep::make(false);
    ASSERT_NE(second, nullptr);
    run(second);
    ASSERT_TRUE(frames(2)) << error;
    second->addHeartAction(eng::Vec2(100, 100), 0.5f);
    second->addHeartAction(eng::Vec2(300, 100), 0.5f);
    second->removeFromParent();
    // The store rose from 4 to 6, but the departing layer accounts for one unseen heart, which
    // only reaches 5.
    EXPECT_FALSE(ledger.check(error));
    EXPECT_EQ(error, "hearts went from 4 to 6 with 1 landed and 0 spent");
}

TEST_F(HeartLedgerTest, PurchasesInOneFrameCostTheirPricesTogether) {
    storeHearts(20);
    ledger.start();
    ASSERT_TRUE(RepairPurchases::buy(0, 5));
    ASSERT_TRUE(RepairPurchases::buy(1, 0));
    ASSERT_TRUE(RepairPurchases::buy(2, 7));
    EXPECT_TRUE(frames(1)) << error;
    // One check covers all three purchases: 5 + 0 + 7 = 12, and 20 - 12 = 8. The free entry adds
    // nothing to the cost but still counts as a purchase.
    EXPECT_EQ(ledger.spent(), 12);
    EXPECT_EQ(ledger.purchases(), 3);
    EXPECT_EQ(ledger.hearts(), 8);
}

TEST_F(HeartLedgerTest, ChangesNothingExplainsAreCaught) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* message;
    };
    // Each change runs on a freshly started ledger with 20 hearts, and each message is only a
    // fragment of the expected error.
    const Case cases[] = {
        {"a rise with no heart landing", [] { HeartDataHander::addHeartNums(2); }, "hearts went from 20 to 22"},
        {"a drop with nothing bought", [] { HeartDataHander::subtractHeartNums(1); }, "hearts went from 20 to 19"},
        {"a purchase that cost more than its price",
         [] {
             // The price explains a fall from 20 to 15; the extra heart taken makes it 14.
             RepairPurchases::buy(0, 5);
             HeartDataHander::subtractHeartNums(1);
         },
         "to 14 with 0 landed and 5 spent"},
        {"a priced entry bought for nothing",
         [] {
             // Marks entry 2 as bought without taking its 7 hearts, so the count stays at 20 where
             // 13 is due.
             eng::UserDefault::getInstance().setBoolForKey(RepairPurchases::key(2), true);
             eng::UserDefault::getInstance().flush();
         },
         "to 20 with 0 landed and 7 spent"},
        {"a heart stored while one is still in the air",
         [this] {
             step->addHeartAction(eng::Vec2(300, 400), 0.5f);
             FrameFolder::ticks(1);
             // Lets the ledger see the heart in flight before the count rises, so the rise cannot
             // pass for that heart landing. The result is ignored because only the later check
             // matters.
             ledger.check(error);
             HeartDataHander::addHeartNums(1);
         },
         "with 0 landed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing bought and no heart flying at the start of each case.
        for (int n = 0; n < 3; ++n) eng::UserDefault::getInstance().setBoolForKey(RepairPurchases::key(n), false);
        storeHearts(20);
        FrameFolder::ticks(90);
        ledger.start();
        error.clear();
        c.change();
        EXPECT_FALSE(frames(1));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(HeartLedgerTest, ASubStepGivesOneHeartPerTargetTipOrThingEarned) {
    folder->picture("ledger_bg.png", 64, 96);
    auto* steps = new SubSteps();
    ASSERT_TRUE(steps->init());
    steps->autorelease();
    run(steps);
    storeHearts(0);
    ledger.start();
    // Two targets: two hearts; a third from the place and moment of the
    // second is one thing rewarded twice.
    steps->addHeartAction(eng::Vec2(300, 400), 0.2f);
    ASSERT_TRUE(frames(90)) << error;
    steps->addHeartAction(eng::Vec2(300, 400), 0.2f);
    steps->addHeartAction(eng::Vec2(310, 400), 0.2f);
    // The first heart is set apart by 90 frames, while the other two start together 10 units apart
    // and count as one. That makes two things earned, matching the two targets, against three
    // hearts.
    EXPECT_FALSE(frames(90));
    EXPECT_EQ(error, "SubSteps awarded 3 hearts in its sub-step 1, which can give 2");

    // Without targets, one.
    steps->startNextStep(false);
    error.clear();
    steps->addHeartAction(eng::Vec2(300, 400), 0.2f);
    steps->addHeartAction(eng::Vec2(305, 400), 0.2f);
    EXPECT_FALSE(frames(90));
    EXPECT_EQ(error, "SubSteps awarded 2 hearts in its sub-step 2, which can give 1");

    // One per tip shown.
    steps->startNextStep(false);
    error.clear();
    steps->addHeartAction(eng::Vec2(300, 500), 0.2f);
    ASSERT_TRUE(frames(90)) << error;
    steps->addHeartAction(eng::Vec2(100, 500), 0.2f);
    steps->addHeartAction(eng::Vec2(110, 500), 0.2f);
    // Two tips allow two hearts. The pair at x 100 and 110 starts together, so it adds one thing
    // earned, not two, and the third heart is too many.
    EXPECT_FALSE(frames(90));
    EXPECT_EQ(error, "SubSteps awarded 3 hearts in its sub-step 3, which can give 2");

    // Or one per heart launched apart from the others in place or time, as
    // bubbles popped one by one or bulbs dropped one after another into one
    // barrel.
    steps->startNextStep(false);
    error.clear();
    // The repeated 500 is deliberate: same place, but 90 frames later, so it counts separately.
    // These four launches plus the close pair below make five things earned for six hearts.
    for (float x : {100.f, 300.f, 500.f, 500.f}) {
        steps->addHeartAction(eng::Vec2(x, 700), 0.2f);
        ASSERT_TRUE(frames(90)) << error;
    }
    steps->addHeartAction(eng::Vec2(100, 700), 0.2f);
    steps->addHeartAction(eng::Vec2(105, 700), 0.2f);
    EXPECT_FALSE(frames(90));
    EXPECT_EQ(error, "SubSteps awarded 6 hearts in its sub-step 4, which can give 5");
    // The total runs across sub-steps, including the hearts reported as too many: 3 + 2 + 3 + 6 =
    // 14.
    EXPECT_EQ(ledger.mostByLayer().at("SubSteps"), 14);
}

TEST_F(HeartLedgerTest, AHeartOfALayerAFadeTakesAwayIsSeenUntilItIsStored) {
    storeHearts(4);
    ledger.start();
    eng::Director::getInstance().replaceScene(eng::Scene::create(), 1.f, eng::Color3B::black());
    // Past half-way the old scene is no longer drawn, but it still runs.
    ASSERT_TRUE(frames(40)) << error;
    step->addHeartAction(eng::Vec2(300, 400), 0.5f);
    ASSERT_TRUE(frames(40)) << error;
    EXPECT_EQ(ledger.awarded(), 1) << "stored as its layer exited";
    EXPECT_EQ(ledger.hearts(), 5);
}

TEST_F(HeartLedgerTest, AnEntryNoLongerBoughtIsCaught) {
    storeHearts(10);
    ledger.start();
    ASSERT_TRUE(RepairPurchases::buy(2, 7));
    // The ledger has to see entry 2 as bought first; otherwise clearing its flag would leave
    // nothing to notice. The count stays at 3 afterwards, so the flag alone causes the failure.
    ASSERT_TRUE(frames(1)) << error;
    eng::UserDefault::getInstance().setBoolForKey(RepairPurchases::key(2), false);
    EXPECT_FALSE(frames(1));
    EXPECT_EQ(error, "shop entries no longer bought: 2");
}

}  // namespace
