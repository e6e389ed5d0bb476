#include "ButtonFixture.h"

#include "engine/menu/Menu.h"
#include "engine/touch/TouchDispatcher.h"

namespace {

class MenuItemSpritePemTest : public ButtonFixture {
protected:
    MenuItemSpritePem* button(bool scaleEffect, double debounce, bool sound, const eng::Vec2& at) {
        MenuItemSpritePem* item = MenuItemSpritePem::createMenuItemSpritePem(picture(), &pressed, &Pressed::onPress,
                                                                             scaleEffect, debounce, sound);
        item->setPosition(at);
        return item;
    }
    eng::Menu* menuWith(std::initializer_list<eng::MenuItem*> items) {
        eng::Menu* menu = eng::Menu::createWithItems(items);
        menu->setPosition(eng::Vec2());
        scene_->addChild(menu);
        return menu;
    }
    static eng::TouchDispatcher& touches() { return eng::Director::getInstance().getTouchDispatcher(); }
    static void tap(const eng::Vec2& at) {
        touches().touchBegan(1, at);
        touches().touchEnded(1, at);
    }

    Pressed pressed;
};

TEST_F(MenuItemSpritePemTest, FactorySetsTheFieldsAndRefusesAMissingPicture) {
    pressed.makePermanent();
    MenuItemSpritePem* item = button(false, 0.4, true, {});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->buttonSound);
    EXPECT_EQ(item->tag, 0);
    EXPECT_DOUBLE_EQ(item->debounce, 0.4);
    EXPECT_FALSE(item->scaleEffect);
    EXPECT_EQ(item->getContentSize(), eng::Size(40, 20));

    EXPECT_EQ(MenuItemSpritePem::createMenuItemSpritePem(nullptr, &pressed, &Pressed::onPress, true, 0.4, true),
              nullptr);
}

// Taps on two buttons sharing the 0.4 s interval: a rejected tap restarts
// it, whichever button it hits.
TEST_F(MenuItemSpritePemTest, TheIntervalIsSharedAndARejectedTapRestartsIt) {
    pressed.makePermanent();
    const eng::Vec2 atA(100, 100), atB(300, 100);
    MenuItemSpritePem* a = button(true, 0.4, true, atA);
    MenuItemSpritePem* b = button(true, 0.4, true, atB);
    MenuItemSpritePem* shop = button(true, 0.0, false, {500, 100});
    menuWith({a, b, shop});
    ticks(1);

    struct Tap {
        double at;  // seconds after the first
        MenuItemSpritePem* item;
        bool accepted;
    } taps[] = {
        {0.0, a, true},      // the first tap after start
        {0.3, b, false},     // 0.3 s after A, on the other button
        {0.8, a, true},      // 0.5 s after the rejected tap
        {1.1, b, false},     // 0.3 s after
        {1.15, shop, true},  // an interval of 0 takes every tap
        {1.3, a, false},     // but it still counts as the last one
        {1.75, b, true},
    };
    double clock = 0.0;
    std::size_t accepted = 0;
    for (const Tap& t : taps) {
        eng::Clock::advance(t.at - clock);
        clock = t.at;
        const double now = eng::Clock::nowSeconds();
        const unsigned actionsBefore = t.item->numberOfRunningActions();
        t.item->selected();
        t.item->unselected();
        t.item->activate();
        if (t.accepted) ++accepted;
        ASSERT_EQ(pressed.senders.size(), accepted) << "tap at " << t.at;
        if (t.accepted) {
            EXPECT_EQ(pressed.senders.back(), t.item);
        }
        // Press and release scale; an accepted tap adds the jelly.
        EXPECT_EQ(t.item->numberOfRunningActions(), actionsBefore + 2 + (t.accepted ? 1 : 0)) << "tap at " << t.at;
        EXPECT_DOUBLE_EQ(MenuItemSpritePem::getLastActivateTime(), now);
        ticks(30);
    }
    // The shop button has no sound; every other accepted tap plays one.
    EXPECT_EQ(buttonSounds(), 3);
}

TEST_F(MenuItemSpritePemTest, AScaledButtonShrinksWhileHeldAndJelliesWhenActivated) {
    pressed.makePermanent();
    const eng::Vec2 at(100, 100);
    MenuItemSpritePem* item = button(true, 0.4, false, at);
    menuWith({item});
    ticks(1);

    touches().touchBegan(1, at);
    ticks(6);
    EXPECT_NEAR(item->getScaleX(), 0.9f, 1e-4);
    EXPECT_NEAR(item->getScaleY(), 0.9f, 1e-4);
    EXPECT_EQ(item->getColor(), eng::Color3B::white());

    // Off the button: it comes back without activating.
    touches().touchMoved(1, {600, 600});
    ticks(6);
    EXPECT_NEAR(item->getScale(), 1.f, 1e-4);
    touches().touchEnded(1, {600, 600});
    EXPECT_TRUE(pressed.senders.empty());
    EXPECT_EQ(item->numberOfRunningActions(), 0u);

    // Released on it: the jelly stretches it to 1.3 high after a twentieth.
    touches().touchBegan(2, at);
    ticks(6);
    touches().touchEnded(2, at);
    ASSERT_EQ(pressed.senders.size(), 1u);
    ticks(3);
    EXPECT_NEAR(item->getScaleY(), 1.3f, 1e-3);
    ticks(21);
    EXPECT_EQ(item->numberOfRunningActions(), 0u);
    EXPECT_NEAR(item->getScaleX(), 1.f, 1e-4);
    EXPECT_NEAR(item->getScaleY(), 1.f, 1e-4);
    EXPECT_EQ(buttonSounds(), 0);
}

TEST_F(MenuItemSpritePemTest, AnUnscaledButtonTurnsGreyWhileHeldWithItsPicturesChildren) {
    pressed.makePermanent();
    const eng::Vec2 at(100, 100);
    MenuItemSpritePem* item = button(false, 0.4, true, at);
    menuWith({item});
    ticks(1);
    eng::Node* image = item->getNormalImage();
    eng::Node* child = image->getChildren().front();
    const eng::Color3B grey(200, 200, 200);

    for (bool activates : {false, true}) {
        touches().touchBegan(1, at);
        EXPECT_EQ(item->getColor(), grey);
        EXPECT_EQ(image->getColor(), grey);
        EXPECT_EQ(child->getColor(), grey);
        EXPECT_EQ(item->numberOfRunningActions(), 0u);
        const eng::Vec2 end = activates ? at : eng::Vec2(600, 600);
        touches().touchMoved(1, end);
        touches().touchEnded(1, end);
        EXPECT_EQ(item->getColor(), eng::Color3B::white()) << activates;
        EXPECT_EQ(image->getColor(), eng::Color3B::white());
        EXPECT_EQ(child->getColor(), eng::Color3B::white());
        EXPECT_EQ(pressed.senders.size(), activates ? 1u : 0u);
        // No jelly without the scale effect.
        EXPECT_EQ(item->numberOfRunningActions(), 0u);
        EXPECT_EQ(item->getScale(), 1.f);
    }
    EXPECT_EQ(buttonSounds(), 1);
}

// The handler may take the button out of the scene; the jelly and sound
// that follow must not touch freed memory.
TEST_F(MenuItemSpritePemTest, AHandlerMayRemoveItsOwnButton) {
    struct Remover : eng::Ref {
        void onPress(eng::Ref* sender) { static_cast<eng::Node*>(sender)->getParent()->removeFromParent(); }
    } remover;
    remover.makePermanent();
    const eng::Vec2 at(100, 100);
    MenuItemSpritePem* item =
        MenuItemSpritePem::createMenuItemSpritePem(picture(), &remover, &Remover::onPress, true, 0.4, true);
    item->setPosition(at);
    item->retain();
    menuWith({item});
    ticks(1);
    tap(at);
    ticks(30);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(buttonSounds(), 1);
    // Nothing else holds it: no jelly waits on the removed button.
    EXPECT_EQ(item->referenceCount(), 1u);
    item->release();
}

TEST_F(MenuItemSpritePemTest, ADisabledButtonNeitherActivatesNorCountsAsATap) {
    pressed.makePermanent();
    MenuItemSpritePem* item = button(true, 0.4, true, {});
    const double before = MenuItemSpritePem::getLastActivateTime();
    item->setEnabled(false);
    item->activate();
    EXPECT_TRUE(pressed.senders.empty());
    EXPECT_EQ(MenuItemSpritePem::getLastActivateTime(), before);
}

}  // namespace
