/*
 * Runs the repair shop panel in a live scene and checks its slide, cells, price rules and
 * purchases frame by frame. Apart from the shipped-content test, a test writes its shop list
 * first, opens the panel through the fixture, lets a fixed number of ticks pass and then reads
 * positions, sounds, cells and the events the hub recorded. The tick counts matter: the slide is
 * over by tick 19 and the list takes touches by tick 31, so shorter waits catch the panel in
 * between. Hearts and bought flags are kept outside the panel, so a shop opened again finds them.
 */
#include "ShopFixture.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/storage/UserDefault.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairPurchases.h"
#include "support/ContentFolder.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

class RepairTableViewTest : public ShopFixture {
protected:
    // Searches the direct children only and gives null when no alert is open, which tests use as
    // the sign that an alert was not shown or has gone.
    static RepairBuyAlert* alertOf(RepairTableView* shop) {
        for (eng::Node* c : shop->getChildren()) {
            if (auto* a = dynamic_cast<RepairBuyAlert*>(c)) return a;
        }
        return nullptr;
    }
    // Null has two meanings here: the cell is not loaded because it is out of sight, or the cell
    // is there without a price. A test that expects null should be sure the row is in view.
    static eng::BitmapFontLabel* priceLabel(RepairTableView* shop, int idx) {
        eng::TableViewCell* cell = shop->getTableView()->cellAtIndex(idx);
        if (!cell) return nullptr;
        for (eng::Node* c : cell->getChildren()) {
            if (auto* l = dynamic_cast<eng::BitmapFontLabel*>(c)) return l;
        }
        return nullptr;
    }
    static float visibleRight() {
        eng::Director& d = eng::Director::getInstance();
        return d.getVisibleOrigin().x + d.getVisibleSize().width;
    }
};

TEST_F(RepairTableViewTest, SlidesInFromBeyondTheRightEdgeAndScrollsToTheTop) {
    // Twelve rows make the content taller than the 608 view, so there is something to scroll and
    // the last cell is out of sight once the list rests at the top.
    std::vector<Row> rows(12, Row{3, 1, 4});
    writeShop(rows);
    RepairTableView* shop = openShop();
    eng::TableView* list = shop->getTableView();
    // The panel is 170 wide.
    EXPECT_EQ(shop->getPosition(), eng::Vec2(170, 0));
    // The background is placed by its centre, so half the 170 width, 85, is taken off the right
    // edge. The panel's own offset of 170 then pushes it just out of view.
    EXPECT_TRUE(near(shop->getBgSprite()->getPosition(),
                     eng::Vec2(visibleRight() - 85, eng::Director::getInstance().getVisibleOrigin().y + 576)));
    EXPECT_EQ(list->getPosition(), eng::Vec2(22, 46));
    EXPECT_EQ(list->getViewSize(), eng::Size(120, 608));
    // The list starts at its maximum offset and ends at the minimum, so it runs through its whole
    // length while it opens.
    EXPECT_EQ(list->getContentOffset(), list->maxContainerOffset());
    EXPECT_FALSE(list->isTouchEnabled());
    EXPECT_FALSE(shop->isPanelHidden());
    EXPECT_EQ(played("common_003.mp3"), 1);

    // After 19 ticks the slide is done and the switch is ready, but the list still refuses touches
    // until its own scroll ends 12 ticks later.
    ticks(19);
    EXPECT_EQ(shop->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(shop->isSwitchReady());
    EXPECT_FALSE(list->isTouchEnabled());
    ticks(12);
    EXPECT_TRUE(list->isTouchEnabled());
    EXPECT_TRUE(near(list->getContentOffset(), list->minContainerOffset()));
    // Cell 0 at the top of the view.
    EXPECT_NE(list->cellAtIndex(0), nullptr);
    EXPECT_EQ(list->cellAtIndex(11), nullptr);
}

TEST_F(RepairTableViewTest, ASwitchDuringASlideIsIgnoredButForceHiddenActs) {
    writeShop({{3, 1, 4}});
    RepairTableView* shop = openShop();
    // Five ticks leave the panel in the middle of its 19-tick slide, where the ordinary switch
    // must neither change the state nor play the closing sound.
    ticks(5);
    shop->swtichVisible();
    EXPECT_FALSE(shop->isPanelHidden());
    EXPECT_EQ(played("common_004.mp3"), 0);

    shop->forceHidden();
    EXPECT_TRUE(shop->isPanelHidden());
    EXPECT_EQ(played("common_004.mp3"), 1);
    ticks(19);
    EXPECT_EQ(shop->getPosition(), eng::Vec2(170, 0));
    // Hiding a panel that is already hidden does nothing, so the sound count stays at 1.
    shop->forceHidden();
    EXPECT_EQ(played("common_004.mp3"), 1);

    shop->swtichVisible();
    ticks(19);
    EXPECT_EQ(shop->getPosition(), eng::Vec2(0, 0));
    // Now the slide has finished, so the same call that was ignored above closes the panel and
    // plays the sound a second time.
    shop->swtichVisible();
    EXPECT_EQ(played("common_004.mp3"), 2);
}

TEST_F(RepairTableViewTest, AnEmptyListStillSlides) {
    writeShop({});
    RepairTableView* shop = openShopAndWait();
    EXPECT_EQ(shop->getTableView()->getNumberOfCells(), 0);
    EXPECT_EQ(shop->getPosition(), eng::Vec2(0, 0));
    shop->swtichVisible();
    ticks(19);
    EXPECT_EQ(shop->getPosition(), eng::Vec2(170, 0));
}

TEST_F(RepairTableViewTest, TheHubIgnoresTouchesOnThePanel) {
    writeShop({{3, 1, 4}});
    RepairTableView* shop = openShopAndWait();
    const eng::Rect box = shop->getBgSprite()->boundingBox();
    // The points lie one unit inside two opposite corners, then one unit beyond the left edge and
    // one above the top, so a shift of the hit area by a few units shows up.
    EXPECT_TRUE(shop->isContainsPoint(box.origin + eng::Vec2(1, 1)));
    EXPECT_TRUE(shop->isContainsPoint(box.origin + eng::Vec2(box.size.width - 1, box.size.height - 1)));
    EXPECT_FALSE(shop->isContainsPoint(box.origin - eng::Vec2(1, 0)));
    EXPECT_FALSE(shop->isContainsPoint(box.origin + eng::Vec2(10, box.size.height + 1)));
}

TEST_F(RepairTableViewTest, CellsShowTheIconAndAPriceUntilBought) {
    writeShop({{3, 1, 12}, {3, 2, 0}, {7, 1, 5}});
    // The flag goes by the entry's position in the list, not by its slot: key 2 marks the third
    // row, whose slot is 7. It is set before the shop opens so that the cells are built with it.
    eng::UserDefault::getInstance().setBoolForKey(RepairPurchases::key(2), true);
    RepairTableView* shop = openShopAndWait();
    eng::TableViewCell* priced = shop->getTableView()->cellAtIndex(0);
    ASSERT_NE(priced, nullptr);
    bool icon = false;
    for (eng::Node* c : priced->getChildren()) icon = icon || GameWorld::shows(c, "rtv_3_1.png");
    EXPECT_TRUE(icon);
    eng::BitmapFontLabel* label = priceLabel(shop, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "12");
    EXPECT_FLOAT_EQ(label->getScale(), 0.85f);
    EXPECT_EQ(label->getPosition(), eng::Vec2(60 - 10, 18 - 4));
    EXPECT_EQ(priceLabel(shop, 1), nullptr);
    EXPECT_EQ(priceLabel(shop, 2), nullptr);
    EXPECT_EQ(shop->getHeartPrice(0), 12);
    // A free entry and a bought one both read as price 0, although the third row was written with
    // 5.
    EXPECT_EQ(shop->getHeartPrice(1), 0);
    EXPECT_EQ(shop->getHeartPrice(2), 0);
    EXPECT_EQ(shop->getResRepairIdx(2), 7);
    EXPECT_EQ(shop->getChildType(1), 2);
}

TEST_F(RepairTableViewTest, HighlightTintsTheWholeCell) {
    writeShop({{3, 1, 12}});
    RepairTableView* shop = openShopAndWait();
    eng::TableViewCell* cell = shop->getTableView()->cellAtIndex(0);
    shop->tableCellHighlight(shop->getTableView(), cell);
    for (eng::Node* c : cell->getChildren()) EXPECT_EQ(c->getColor(), eng::Color3B(200, 200, 200));
    shop->tableCellUnhighlight(shop->getTableView(), cell);
    for (eng::Node* c : cell->getChildren()) EXPECT_EQ(c->getColor(), eng::Color3B(255, 255, 255));
}

// What a press on a cell leads to, by price, purchase and hearts.
TEST_F(RepairTableViewTest, PressesByPriceBoughtFlagAndHearts) {
    // One row of the table is one press on a single-entry shop. With price 6, 6 hearts leave 0 and
    // 9 leave 3, while 5 open the other alert layout and change nothing. A price of zero or less,
    // or a bought entry, reports the click at once without an alert.
    struct Case {
        const char* what;
        int price;
        bool bought;
        int hearts;
        bool alert;      // an alert opens
        bool exchange;   // with the exchange layout
        int heartsLeft;  // after yes (or the only button)
        bool boughtAfter;
        std::vector<std::string> events;
    } cases[] = {
        {"free", 0, false, 0, false, false, 0, false, {"clicked"}},
        {"below zero", -3, false, 2, false, false, 2, false, {"clicked"}},
        {"bought", 6, true, 0, false, false, 0, true, {"clicked"}},
        {"hearts equal", 6, false, 6, true, true, 0, true, {"refresh", "clicked"}},
        {"hearts above", 6, false, 9, true, true, 3, true, {"refresh", "clicked"}},
        {"one short", 6, false, 5, true, false, 5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is written for each case because an earlier purchase stays in the store:
        // "hearts equal" buys entry 0, and "hearts above" needs it unbought again.
        eng::UserDefault::getInstance().setBoolForKey(RepairPurchases::key(0), c.bought);
        hearts(c.hearts);
        // The recorder is emptied in place, so events of the previous case do not count and the
        // delegate address given to each shop stays the same.
        hub = ShopListener();
        writeShop({{7, 1, c.price}});
        RepairTableView* shop = openShopAndWait();
        pressCell(shop, 0);
        RepairBuyAlert* alert = alertOf(shop);
        ASSERT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_EQ(alert->getZOrder(), RepairTableView::kAlertZOrder);
            EXPECT_EQ(alert->getPrice(), c.price);
            EXPECT_EQ(alert->isNotEnoughLayout(), !c.exchange);
            if (c.exchange) alert->callBoughtBtn();
            else alert->callCancelBtn();
            // The alert needs some frames to leave after its button, so its absence is checked 13
            // ticks later.
            ticks(13);
            EXPECT_EQ(alertOf(shop), nullptr);
        }
        // The order counts: a purchase must send "refresh" before "clicked", and a cancelled alert
        // must send neither.
        EXPECT_EQ(hub.events, c.events);
        for (const ShopListener::Choice& choice : hub.choices) EXPECT_EQ(choice, (ShopListener::Choice{7, 1}));
        EXPECT_EQ(HeartDataHander::getHasHeartNums(), c.heartsLeft);
        EXPECT_EQ(RepairPurchases::isBought(0), c.boughtAfter);
        // A price below zero is also reported as 0, so -3 gives 0 here and no label in the cell.
        EXPECT_EQ(shop->getHeartPrice(0), c.boughtAfter || c.price <= 0 ? 0 : c.price);
        EXPECT_EQ(priceLabel(shop, 0) != nullptr, shop->getHeartPrice(0) > 0);
        // Without this the old shop would stay in the scene and could take the touches meant for
        // the next case's shop.
        shop->removeFromParent();
    }
}

TEST_F(RepairTableViewTest, NoPressesWhileTheListOpensOrThePanelLeaves) {
    // A free entry reports its press at once, so an empty list of choices proves that the press
    // was refused and not merely waiting on an alert.
    writeShop({{7, 1, 0}});
    RepairTableView* shop = openShop();
    // At tick 20 the panel has arrived but the list is still scrolling. The 11 ticks further down
    // bring the total to 31, when the list takes touches.
    ticks(20);
    pressCell(shop, 0);
    EXPECT_TRUE(hub.choices.empty());
    ticks(11);
    shop->forceHidden();
    // The call goes straight to the handler, past the list's touch handling, so the shop itself
    // has to refuse it while the panel leaves.
    shop->tableCellTouched(shop->getTableView(), shop->getTableView()->cellAtIndex(0));
    EXPECT_TRUE(hub.choices.empty());
}

TEST_F(RepairTableViewTest, PurchasesOutliveAReloadOfTheStore) {
    writeShop({{3, 1, 4}, {3, 1, 4}});
    hearts(10);
    RepairTableView* shop = openShopAndWait();
    pressCell(shop, 1);
    ASSERT_NE(alertOf(shop), nullptr);
    alertOf(shop)->callBoughtBtn();
    ticks(13);
    shop->removeFromParent();

    // After the reload the values have to come from what was stored: 10 hearts less the price of 4
    // leave 6, and entry 1 is still bought.
    eng::UserDefault::getInstance().reload();
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 6);
    RepairTableView* again = openShopAndWait();
    // The same slot and variant in another entry is a purchase of its own.
    EXPECT_EQ(again->getHeartPrice(0), 4);
    EXPECT_EQ(again->getHeartPrice(1), 0);
    EXPECT_NE(priceLabel(again, 0), nullptr);
    EXPECT_EQ(priceLabel(again, 1), nullptr);
    // The purchase above already recorded a choice, so the recorder starts afresh to show that the
    // bought entry reports exactly once.
    hub = ShopListener();
    pressCell(again, 1);
    EXPECT_EQ(alertOf(again), nullptr);
    EXPECT_EQ(hub.choices, (std::vector<ShopListener::Choice>{{3, 1}}));
}

// The shipped list and the placeholder content the build writes: every
// cell finds its pictures, and both alerts theirs.
TEST_F(RepairTableViewTest, TheShippedShopBuildsFromTheContentList) {
    const testsupport::ContentFolder& content = testsupport::ContentFolder::get();
    ASSERT_TRUE(content.errors.empty()) << content.errors;
    eng::FileUtils::getInstance().setResourceRoot(content.path());
    // Only lines logged from here on are searched at the end, so earlier messages cannot fail the
    // test.
    world.log.lines.clear();
    hearts(5);
    RepairTableView* shop = openShopAndWait();
    eng::TableView* list = shop->getTableView();
    ASSERT_EQ(list->getNumberOfCells(), static_cast<int>(shop->getEntries().size()));
    ASSERT_GT(list->getNumberOfCells(), 0);
    for (int i = 0; i < list->getNumberOfCells(); ++i) {
        // Cell 0 is at the top at the minimum offset and each further 120 moves the list on by one
        // cell. Without scrolling, cells out of sight would come back as null.
        list->setContentOffset(eng::Vec2(0, list->minContainerOffset().y + i * 120.f));
        eng::TableViewCell* cell = list->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        const RepairShopEntry& e = shop->getEntries()[static_cast<std::size_t>(i)];
        // A cell with a price has four children and one without has two, so a picture that failed
        // to load shows up as a wrong count.
        const std::size_t pieces = shop->getHeartPrice(i) > 0 ? 4u : 2u;
        EXPECT_EQ(cell->getChildrenCount(), pieces) << "rtv_" << e.slot << "_" << e.variant;
    }
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        // With 5 hearts a price of 4 can be paid and 6 cannot, so both alert layouts are built in
        // both languages.
        for (int price : {4, 6}) {
            RepairBuyAlert* alert = RepairBuyAlert::createWithIdx(0, price);
            ASSERT_NE(alert, nullptr);
            shop->addChild(alert);
        }
    }
    // The log is read for the words that tell of lost content, so a picture that was skipped
    // without failing a call still fails the test.
    for (const std::string& line : world.log.lines) {
        for (const char* word : {"no picture", "cannot", "missing", "left out", "no shop list"})
            if (line.find(word) != std::string::npos) ADD_FAILURE() << line;
    }
}

}  // namespace
