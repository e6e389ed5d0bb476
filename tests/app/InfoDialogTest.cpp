/*
 * Opens the info dialog on a live scene and checks its look, its sounds and how it closes. The
 * three tests build it through open() and find its buttons by their place in the tree: the
 * dialog's first child is the background, whose first child is the menu. Item 0 closes the dialog,
 * items 1 to 3 are like, contact and rate. Taps wait for 13 ticks, when the opening zoom from 1.1
 * to 1 is over, because a button's screen position depends on that scale.
 */
#include "SceneFixture.h"
#include "app/InfoDialog.h"
#include "app/MenuItemSpritePem.h"
#include "engine/menu/Menu.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

class InfoDialogTest : public SceneFixture {
protected:
    InfoDialog* open() {
        auto* dialog = new InfoDialog();
        EXPECT_TRUE(dialog->init());
        dialog->autorelease();
        scene->addChild(dialog, 888);
        return dialog;
    }
    static eng::Node* background(InfoDialog* d) { return d->getChildren().front(); }
    static MenuItemSpritePem* item(InfoDialog* d, std::size_t i) {
        auto* menu = dynamic_cast<eng::Menu*>(background(d)->getChildren().front());
        return menu ? dynamic_cast<MenuItemSpritePem*>(menu->getChildren().at(i)) : nullptr;
    }
    // A button's place on the screen (it scales with the background).
    static eng::Vec2 onScreen(InfoDialog* d, std::size_t i) {
        MenuItemSpritePem* b = item(d, i);
        return b->getParent()->convertToWorldSpace(b->getPosition());
    }
};

TEST_F(InfoDialogTest, OpensDimmedAndZoomedWithItsButtonsOnTheBackground) {
    InfoDialog* d = open();
    EXPECT_EQ(d->getFillColor(), eng::Color4B(0, 0, 0, 135));
    EXPECT_FLOAT_EQ(d->getScale(), 1.1f);
    EXPECT_EQ(played("popup.mp3"), 1);
    eng::Node* bg = background(d);
    EXPECT_TRUE(GameWorld::shows(bg, "infod_bg.png"));
    EXPECT_FLOAT_EQ(bg->getScale(), 1.3f);
    EXPECT_TRUE(near(bg->getPosition(), visibleCentre() + eng::Vec2(0, 20)));
    const char* pictures[] = {"infod_close.png", "infod_likeUs.png", "infod_contactUs.png", "infod_rateUs.png"};
    const eng::Vec2 places[] = {{353, 243}, {186, 189}, {186, 116}, {186, 46}};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_NE(item(d, i), nullptr);
        EXPECT_TRUE(GameWorld::shows(item(d, i)->getNormalImage(), pictures[i]));
        EXPECT_EQ(item(d, i)->getPosition(), places[i]);
    }
    ticks(13);
    EXPECT_FLOAT_EQ(d->getScale(), 1.f);
}

TEST_F(InfoDialogTest, LikeContactAndRatePlayTheButtonSoundAndStayOpen) {
    InfoDialog* d = open();
    // The extra reference keeps the dialog readable after it has closed: its parent is asked for
    // below, when the scene has already let go of it.
    d->retain();
    ticks(13);
    for (std::size_t i = 1; i < 4; ++i) tap(onScreen(d, i));
    EXPECT_EQ(played("button.mp3"), 3);
    ticks(30);
    EXPECT_EQ(d->getParent(), scene);
    EXPECT_EQ(played("close.mp3"), 0);

    tap(onScreen(d, 0));
    EXPECT_EQ(played("close.mp3"), 1);
    EXPECT_EQ(played("button.mp3"), 3);
    ticks(13);
    EXPECT_EQ(d->getParent(), nullptr);
    d->release();
}

TEST_F(InfoDialogTest, NothingUnderneathGetsATouchAndASecondCloseDoesNothing) {
    TouchCounter* under = TouchCounter::create();
    scene->addChild(under);
    InfoDialog* d = open();
    ticks(13);
    tap(visibleCentre() + eng::Vec2(-300, -400));
    EXPECT_EQ(under->began, 0);

    backKey();
    // No tick runs between the first back key and these two presses, so they reach a dialog that
    // is already closing. One close sound in total shows that they were ignored.
    tap(onScreen(d, 0));
    backKey();
    EXPECT_EQ(played("close.mp3"), 1);
    ticks(13);
    // The touch counter is the one child left.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    tap(visibleCentre());
    EXPECT_EQ(under->began, 1);
}

}  // namespace
