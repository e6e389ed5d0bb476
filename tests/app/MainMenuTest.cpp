/*
 * Drives the corner menu with taps, direct calls and counted ticks, and checks where its buttons
 * stand, what they show and what they report. build() puts a new menu on the scene with the hub as
 * its delegate, and the tests reach the buttons by their index in the item menu. Opening or
 * closing takes 19 ticks, during which the buttons slide and are disabled, so a test has to wait
 * that long before it taps one. The camera flash takes 31 ticks and reports to the delegate at its
 * end.
 */
#include <vector>

#include "SceneFixture.h"
#include "app/InfoDialog.h"
#include "app/MainMenu.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQUtils.h"
#include "engine/menu/Menu.h"
#include "frame/MainMenuDelegate.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

// Stands behind the menu as its delegate and counts the calls, so that a test can tell one report
// from two or from none.
class Hub : public MainMenuDelegate {
public:
    void callBackForHome() override { ++home; }
    void callBackForOpened() override { ++opened; }
    void callBackForCamera() override { ++camera; }
    int home = 0;
    int opened = 0;
    int camera = 0;
};

class MainMenuTest : public SceneFixture {
protected:
    MainMenu* build() {
        auto* menu = new MainMenu();
        EXPECT_TRUE(menu->init());
        menu->autorelease();
        menu->delegate = &hub;
        scene->addChild(menu, 88);
        return menu;
    }
    // The buttons in the menu's order: home, more games, camera, sound, toggle.
    static MenuItemSpritePem* at(MainMenu* m, std::size_t i) {
        return dynamic_cast<MenuItemSpritePem*>(m->getItemMenu()->getChildren().at(i));
    }
    static MenuItemSpritePem* home(MainMenu* m) { return at(m, 0); }
    static MenuItemSpritePem* more(MainMenu* m) { return at(m, 1); }
    static MenuItemSpritePem* camera(MainMenu* m) { return at(m, 2); }
    static MenuItemSpritePem* sound(MainMenu* m) { return at(m, 3); }
    static MenuItemSpritePem* toggle(MainMenu* m) { return at(m, 4); }

    Hub hub;
};

TEST_F(MainMenuTest, BuiltClosedInTheTopLeftCorner) {
    MainMenu* m = build();
    // The toggle is 90 x 80.
    const eng::Vec2 p(visibleOrigin().x + 45 + 15, visibleOrigin().y + visibleSize().height - 40 - 15);
    // Half of the toggle's size plus a margin of 15 gives 45 + 15 = 60 from the left edge and 40 +
    // 15 = 55 from the top edge of the visible area.
    EXPECT_TRUE(near(m->homePosition(), p));
    EXPECT_TRUE(near(toggle(m)->getPosition(), p));
    EXPECT_TRUE(GameWorld::shows(toggle(m)->getNormalImage(), "mmb_open.png"));
    EXPECT_TRUE(GameWorld::shows(sound(m)->getNormalImage(), "mmb_music_on.png"));
    // Closed, these three wait hidden exactly under the toggle. The more-games button is the
    // exception: it stays visible, 15 below.
    for (MenuItemSpritePem* b : {home(m), camera(m), sound(m)}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_TRUE(near(b->getPosition(), p));
    }
    EXPECT_TRUE(more(m)->isVisible());
    EXPECT_TRUE(near(more(m)->getPosition(), p - eng::Vec2(0, 15)));
    EXPECT_EQ(sound(m)->tag, 1);
    EXPECT_EQ(camera(m)->tag, 2);
    EXPECT_EQ(more(m)->tag, 3);
    EXPECT_EQ(home(m)->tag, -1);
}

TEST_F(MainMenuTest, OpeningSlidesEachButtonToItsSlot) {
    MainMenu* m = build();
    const eng::Vec2 p = m->homePosition();
    tap(p);
    EXPECT_TRUE(m->isMenuOpened());
    EXPECT_EQ(hub.opened, 1);
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_TRUE(GameWorld::shows(toggle(m)->getNormalImage(), "mmb_close.png"));
    ticks(9);
    for (MenuItemSpritePem* b : {home(m), more(m), camera(m), sound(m)}) {
        EXPECT_TRUE(b->isVisible());
        // Disabled while they move, so a tap cannot hit a button on its way to the slot.
        EXPECT_FALSE(b->isEnabled()) << "still sliding";
    }
    ticks(10);
    // Sound 90 x 80 one slot down, camera 100 x 70 two slots down, the
    // picture-less more-games button three gaps down, home 80 x 90 to the right.
    EXPECT_TRUE(near(sound(m)->getPosition(), p - eng::Vec2(0, 80 + 15)));
    // The distance follows from the button's own height and not from its neighbours: 2 * (70 + 15)
    // = 170 for the camera and 3 * (0 + 15) = 45 for the button without a picture.
    EXPECT_TRUE(near(camera(m)->getPosition(), p - eng::Vec2(0, 2 * (70 + 15))));
    EXPECT_TRUE(near(more(m)->getPosition(), p - eng::Vec2(0, 3 * 15)));
    EXPECT_TRUE(near(home(m)->getPosition(), p + eng::Vec2(80 + 15, 0)));
    for (MenuItemSpritePem* b : {home(m), more(m), camera(m), sound(m)}) EXPECT_TRUE(b->isEnabled());

    tap(p);
    EXPECT_FALSE(m->isMenuOpened());
    // The delegate hears about opening but not about closing, so the count stays at 1.
    EXPECT_EQ(hub.opened, 1);
    EXPECT_TRUE(GameWorld::shows(toggle(m)->getNormalImage(), "mmb_open.png"));
    ticks(19);
    for (MenuItemSpritePem* b : {home(m), camera(m), sound(m)}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_TRUE(near(b->getPosition(), p));
    }
    EXPECT_TRUE(more(m)->isEnabled());
    EXPECT_TRUE(near(more(m)->getPosition(), p - eng::Vec2(0, 15)));
}

TEST_F(MainMenuTest, ClosingMidSlideTurnsTheButtonsBackFromWhereTheyAre) {
    MainMenu* m = build();
    const eng::Vec2 p = m->homePosition();
    m->changeMenuStatus(true);
    ticks(9);
    const eng::Vec2 halfway = home(m)->getPosition();
    // The open slot is 80 + 15 = 95 to the right. A position between 10 and 85 proves that the
    // slide is under way and near neither end.
    ASSERT_GT(halfway.x, p.x + 10);
    ASSERT_LT(halfway.x, p.x + 85);
    m->changeMenuStatus(false);
    ticks(1);
    // One tick is enough to see the direction. A close that first jumped to the open slot would
    // put the button further right than it was.
    EXPECT_LT(home(m)->getPosition().x, halfway.x);
    // 1 + 18 = 19 ticks, a whole slide, although the way back is only half as long.
    ticks(18);
    EXPECT_TRUE(near(home(m)->getPosition(), p));
    EXPECT_FALSE(home(m)->isVisible());
    // Switching without the toggle has no sound and no press effect.
    EXPECT_EQ(played("button.mp3"), 0);
    EXPECT_EQ(hub.opened, 1);
}

TEST_F(MainMenuTest, ClosingAClosedMenuDoesNothing) {
    MainMenu* m = build();
    // The early return matters: without it, a second close could replay the slide or change the
    // toggle's picture.
    m->changeMenuStatus(false);
    ticks(20);
    EXPECT_FALSE(m->isMenuOpened());
    EXPECT_EQ(hub.opened, 0);
    EXPECT_TRUE(GameWorld::shows(toggle(m)->getNormalImage(), "mmb_open.png"));
    EXPECT_FALSE(sound(m)->isVisible());
    EXPECT_EQ(played("button.mp3"), 0);
}

TEST_F(MainMenuTest, TheSoundButtonFlipsEachFlagByItself) {
    struct Case {
        bool music, effects;          // muted before
        bool musicAfter, effectsAfter;
        // The flags are inverted one by one and not set to a common value, so {true, false}
        // becomes {false, true}. The "on" picture needs both to be unmuted, which is why a mixed
        // pair shows "off" before and after the press.
        const char* picture;
    } cases[] = {
        {false, false, true, true, "mmb_music_off.png"},
        {true, true, false, false, "mmb_music_on.png"},
        {true, false, false, true, "mmb_music_off.png"},
        {false, true, true, false, "mmb_music_off.png"},
    };
    for (const Case& c : cases) {
        // The flags come before build(), because the button picks its first picture while the menu
        // is built.
        NQUtils::setIsBGMusicMute(c.music);
        NQUtils::setIsEffectMute(c.effects);
        MainMenu* m = build();
        EXPECT_TRUE(GameWorld::shows(sound(m)->getNormalImage(),
                                     !c.music && !c.effects ? "mmb_music_on.png" : "mmb_music_off.png"));
        m->soundOnOffSwitch(sound(m));
        EXPECT_EQ(NQUtils::getIsBGMusicMute(), c.musicAfter) << c.music << c.effects;
        EXPECT_EQ(NQUtils::getIsEffectMute(), c.effectsAfter) << c.music << c.effects;
        EXPECT_TRUE(GameWorld::shows(sound(m)->getNormalImage(), c.picture)) << c.music << c.effects;
        // The old menu is taken away so that the next case does not stack another one on the
        // scene.
        m->removeFromParent();
    }
}

TEST_F(MainMenuTest, TheCameraFlashesThenAsksOnceForThePhotograph) {
    MainMenu* m = build();
    m->changeMenuStatus(true);
    ticks(19);
    tap(camera(m)->getParent()->convertToWorldSpace(camera(m)->getPosition()));
    EXPECT_EQ(played("camera.mp3"), 1);
    eng::Node* flash = m->getChildByTag(MainMenu::kFlashTag);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getOpacity(), 255);
    EXPECT_TRUE(near(flash->getPosition(), visibleCentre()));

    ticks(15);
    // A second request during the flash must be dropped, or there would be a second shutter sound
    // and a second photograph.
    m->gotoCamera();  // while the flash is still fading
    EXPECT_EQ(played("camera.mp3"), 1);
    ticks(14);
    // 15 + 14 = 29 ticks: the delegate is not called before the flash has ended. Two more ticks
    // bring it to 31.
    EXPECT_EQ(hub.camera, 0);
    ticks(2);
    EXPECT_EQ(hub.camera, 1);
    EXPECT_EQ(m->getChildByTag(MainMenu::kFlashTag), nullptr);

    // With the flash node gone, the camera accepts a new request.
    m->gotoCamera();
    ticks(31);
    EXPECT_EQ(hub.camera, 2);
    EXPECT_EQ(played("camera.mp3"), 2);
}

TEST_F(MainMenuTest, HomeAndRateAndNoDelegate) {
    MainMenu* m = build();
    m->changeMenuStatus(true);
    ticks(19);
    tap(home(m)->getParent()->convertToWorldSpace(home(m)->getPosition()));
    EXPECT_EQ(hub.home, 1);

    m->gotoRate();
    bool dialog = false;
    for (eng::Node* c : m->getChildren()) dialog = dialog || (dynamic_cast<InfoDialog*>(c) && c->getZOrder() == 5);
    EXPECT_TRUE(dialog);

    // From here on the counters must stand still: with a null delegate these calls have to do
    // their work without reporting.
    m->delegate = nullptr;
    m->gotoHome();
    m->changeMenuStatus(false);
    m->changeMenuStatus(true);
    m->callCameraDelegate();
    EXPECT_EQ(hub.home, 1);
    EXPECT_EQ(hub.opened, 1);
}

TEST_F(MainMenuTest, MoveDownMenuShiftsTheColumn) {
    MainMenu* m = build();
    m->moveDownMenu(40);
    EXPECT_EQ(m->getItemMenu()->getPosition(), eng::Vec2(0, -40));
}

}  // namespace
