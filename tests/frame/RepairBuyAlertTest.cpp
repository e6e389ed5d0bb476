/*
 * Drives the dialog that sells a repair for hearts, from opening to removal from the scene. With
 * enough hearts it offers yes and no, and yes takes the price, records the purchase and tells the
 * delegate. With too few it shows a note whose single button cancels. The tests set the hearts
 * before opening, let the opening animation finish, tap or call a button, then tick again until
 * the closing animation removes the alert.
 */
#include "ShopFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/device/Device.h"
#include "engine/menu/Menu.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairBuyAlertDelegate.h"
#include "frame/RepairPurchases.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

// Stands in for the shop and keeps each reported cell, so a test sees which cell was reported and
// whether it was reported twice.
class Shop : public RepairBuyAlertDelegate {
public:
    void callBought(int cell) override { bought.push_back(cell); }
    void callCancel(int cell) override { cancelled.push_back(cell); }
    std::vector<int> bought;
    std::vector<int> cancelled;
};

class RepairBuyAlertTest : public ShopFixture {
protected:
    RepairBuyAlert* open(int cell, int price) {
        RepairBuyAlert* alert = RepairBuyAlert::createWithIdx(cell, price);
        if (!alert) return nullptr;
        // The delegate is set after creation, so a test can also create an alert that has none.
        alert->delegate = &shop;
        scene->addChild(alert, 8);
        return alert;
    }
    // Gathers the items in child order, which puts yes at index 0 and no, when there is one, at
    // index 1. An item of another class would appear as a null pointer.
    static std::vector<MenuItemSpritePem*> buttons(eng::Node* bg) {
        std::vector<MenuItemSpritePem*> out;
        for (eng::Node* c : bg->getChildren()) {
            if (auto* menu = dynamic_cast<eng::Menu*>(c)) {
                EXPECT_EQ(menu->getTouchPriority(), -129);
                for (eng::Node* item : menu->getChildren()) out.push_back(dynamic_cast<MenuItemSpritePem*>(item));
            }
        }
        return out;
    }
    // The title is found as the first child of the background that is not a menu.
    static eng::Node* title(eng::Node* bg) {
        for (eng::Node* c : bg->getChildren()) {
            if (!dynamic_cast<eng::Menu*>(c)) return c;
        }
        return nullptr;
    }
    // A node's position is relative to its parent, so the parent does the conversion to the
    // coordinates a tap needs.
    static eng::Vec2 onScreen(eng::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    Shop shop;
};

// The background is 520 x 360; yes 150 x 70, no 140 x 60.
TEST_F(RepairBuyAlertTest, LayoutsByHeartsAndLanguage) {
    struct Case {
        bool chinese;
        int hearts;
        const char* titlePicture;
        float titleY;
        std::vector<const char*> pictures;
        // Button centres on the 520 wide background, whose middle is 260: yes at 260 + 150 - 40 =
        // 370, no at 260 - 140 + 40 = 160. The single button of the note sits at 260.
        std::vector<eng::Vec2> places;
    } cases[] = {
        {false, 5, "rba_exchange.png", 260, {"rba_yes.png", "rba_no.png"}, {{260 + 150 - 40, 120}, {260 - 140 + 40, 110}}},
        {true, 5, "rba_exchange_cn.png", 250, {"rba_yes_cn.png", "rba_no_cn.png"},
         {{260 + 150 - 40, 120}, {260 - 140 + 40, 110}}},
        {false, 4, "rba_noEnough.png", 250, {"rba_yes.png"}, {{260, 100}}},
        {true, 4, "rba_noEnough_cn.png", 250, {"rba_yes_cn.png"}, {{260, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titlePicture);
        eng::Device::setCurrentLanguage(c.chinese ? eng::LanguageType::Chinese : eng::LanguageType::English);
        hearts(c.hearts);
        // Plays add up over the rows, so the check below compares with the count before this
        // alert.
        const int popups = played("popup.mp3");
        // The price is 5 in all rows: 5 hearts are just enough for the offer and 4 bring up the
        // note.
        RepairBuyAlert* alert = open(3, 5);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getFillColor(), eng::Color4B(0, 0, 0, 135));
        EXPECT_FLOAT_EQ(alert->getScale(), 1.1f);
        EXPECT_EQ(played("popup.mp3"), popups + 1);
        eng::Sprite* bg = alert->getBgSprite();
        EXPECT_TRUE(GameWorld::shows(bg, "rba_bg.png"));
        eng::Director& d = eng::Director::getInstance();
        EXPECT_TRUE(near(bg->getPosition(), d.getVisibleOrigin() + eng::Vec2(d.getVisibleSize().width / 2, 576 + 80)));
        EXPECT_TRUE(GameWorld::shows(title(bg), c.titlePicture));
        EXPECT_EQ(title(bg)->getPosition(), eng::Vec2(260, c.titleY));
        std::vector<MenuItemSpritePem*> items = buttons(bg);
        ASSERT_EQ(items.size(), c.pictures.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(GameWorld::shows(items[i]->getNormalImage(), c.pictures[i]));
            EXPECT_EQ(items[i]->getPosition(), c.places[i]);
            EXPECT_FALSE(items[i]->buttonSound);
            EXPECT_TRUE(items[i]->scaleEffect);
        }
        // The alert opens at scale 1.1 and has settled at 1 by now.
        ticks(13);
        EXPECT_FLOAT_EQ(alert->getScale(), 1.f);
        alert->removeFromParent();
    }
}

TEST_F(RepairBuyAlertTest, YesPaysOnceAndCloses) {
    hearts(7);
    RepairBuyAlert* alert = open(4, 5);
    // The tap position is worked out from the current layout, so the opening animation has to end
    // first.
    ticks(13);
    std::vector<MenuItemSpritePem*> items = buttons(alert->getBgSprite());
    tap(onScreen(items[0]));
    EXPECT_EQ(shop.bought, std::vector<int>{4});
    // The delegate is cleared as soon as the purchase is reported, while the alert is still on
    // screen closing. Hearts go from 7 to 2 once.
    EXPECT_EQ(alert->delegate, nullptr);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 2);
    EXPECT_TRUE(RepairPurchases::isBought(4));
    EXPECT_EQ(played("close.mp3"), 1);
    // Closing: the back key and the buttons do nothing more.
    backKey();
    // Direct calls bypass touch handling, so this shows that the handlers themselves ignore
    // anything after the first choice.
    alert->callBoughtBtn();
    alert->callCancelBtn();
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 2);
    EXPECT_TRUE(shop.cancelled.empty());
    EXPECT_EQ(played("close.mp3"), 1);
    ticks(13);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(RepairBuyAlertTest, APurchaseIsRecordedWithoutAListenerToo) {
    // The hearts equal the price, so the purchase is allowed and leaves 0.
    hearts(5);
    RepairBuyAlert* alert = RepairBuyAlert::createWithIdx(9, 5);
    scene->addChild(alert);
    alert->callBoughtBtn();
    EXPECT_TRUE(RepairPurchases::isBought(9));
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 0);
    // Flushed: a restart finds it.
    eng::UserDefault::getInstance().reload();
    EXPECT_TRUE(RepairPurchases::isBought(9));
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 0);
}

TEST_F(RepairBuyAlertTest, HeartsSpentMeanwhileTurnTheOfferIntoTheNote) {
    hearts(5);
    RepairBuyAlert* alert = open(2, 5);
    // The alert and its first background leave the scene during this test but are inspected
    // afterwards, so the test holds its own reference to each and releases it at the end.
    alert->retain();
    ticks(13);
    eng::Sprite* offer = alert->getBgSprite();
    offer->retain();
    // Hearts drop below the price after the offer was laid out, so the check has to be made again
    // when yes is pressed.
    hearts(3);
    alert->callBoughtBtn();
    EXPECT_TRUE(shop.bought.empty());
    EXPECT_FALSE(RepairPurchases::isBought(2));
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 3);
    // A second yes while the offer shrinks does nothing either.
    alert->callBoughtBtn();
    // Partway through, the offer is shrinking and the note has not popped up yet. Nine ticks later
    // the offer is detached and the note has played its own sound.
    ticks(10);
    EXPECT_LT(offer->getScale(), 0.7f);
    EXPECT_EQ(played("popup.mp3"), 1);
    ticks(9);
    EXPECT_EQ(offer->getParent(), nullptr);
    EXPECT_TRUE(alert->isNotEnoughLayout());
    EXPECT_NE(alert->getBgSprite(), offer);
    EXPECT_TRUE(GameWorld::shows(title(alert->getBgSprite()), "rba_noEnough.png"));
    EXPECT_EQ(played("popup.mp3"), 2);
    EXPECT_EQ(alert->getParent(), scene);
    offer->release();

    // On the note the first button cancels and buys nothing, so the 3 hearts stay.
    tap(onScreen(buttons(alert->getBgSprite())[0]));
    EXPECT_EQ(shop.cancelled, std::vector<int>{2});
    ticks(13);
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 3);
    alert->release();
}

TEST_F(RepairBuyAlertTest, TheBackKeyCancelsOnceAndTouchesStayWithTheAlert) {
    hearts(1);
    RepairBuyAlert* alert = open(6, 5);
    ticks(13);
    backKey();
    backKey();
    EXPECT_EQ(shop.cancelled, std::vector<int>{6});
    EXPECT_EQ(played("close.mp3"), 1);
    // The alert claims touches even while closing, which keeps them from what lies beneath.
    EXPECT_TRUE(alert->touchBegan(nullptr));
    ticks(13);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
