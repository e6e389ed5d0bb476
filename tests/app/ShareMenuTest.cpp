/*
 * Checks the share menu by its effects: the size and place of the photo and its frame, the
 * buttons, the banner, the sounds and the calls to its delegate. Tests open the menu in the
 * fixture's running scene with a listener attached. Where they tap it or wait for it to go, they
 * first let 13 ticks pass so that it can finish opening or closing.
 */
#include "SceneFixture.h"
#include "app/ShareMenu.h"
#include "app/ShareMenuDelegate.h"
#include "engine/device/Device.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "platform/JNICommon.h"

namespace {

using testsupport::GameWorld;
using testsupport::near;

// Counts the callbacks, so that a test can tell one close from none or two.
class Listener : public ShareMenuDelegate {
public:
    void callBackForClose() override { ++closes; }
    int closes = 0;
};

class ShareMenuTest : public SceneFixture {
protected:
    static eng::Sprite* photo(int w, int h) {
        return eng::Sprite::createWithTexture(eng::Texture::createWithSize(w, h));
    }
    ShareMenu* open(eng::Sprite* picture) {
        ShareMenu* menu = ShareMenu::create(picture);
        // A refused photo is handed back as null before the delegate and the banner flag are set,
        // leaving the check to the test.
        if (!menu) return nullptr;
        menu->delegate = &listener;
        menu->showAdmobOnClose = true;
        scene->addChild(menu, 1000009);
        return menu;
    }
    // Takes the first child at z-order 0 for the frame, so no earlier child may share that order.
    static eng::Node* frame(ShareMenu* m) {
        for (eng::Node* c : m->getChildren()) {
            if (c->getZOrder() == 0) return c;
        }
        return nullptr;
    }
    static eng::Menu* buttons(ShareMenu* m) {
        for (eng::Node* c : m->getChildren()) {
            if (auto* menu = dynamic_cast<eng::Menu*>(c)) return menu;
        }
        return nullptr;
    }

    Listener listener;
};

TEST_F(ShareMenuTest, ThePhotoFillsTheVisibleHeightBut205InAFrame) {
    const float vh = visibleSize().height;
    struct Case {
        int w, h;
    } cases[] = {{741, static_cast<int>(vh)}, {200, 300}};
    for (const Case& c : cases) {
        ShareMenu* m = open(photo(c.w, c.h));
        ASSERT_NE(m, nullptr);
        eng::Sprite* p = m->getPhoto();
        // The scale comes from the height alone. With a visible height of 1152 the 300 high photo
        // is enlarged by 947 / 300, about 3.16.
        const float s = (vh - 205) / c.h;
        EXPECT_FLOAT_EQ(p->getScale(), s) << c.h;
        EXPECT_EQ(p->getParent(), m);
        EXPECT_TRUE(near(p->getPosition(), visibleCentre() + eng::Vec2(0, 22.5f)));
        const eng::Rect box = frame(m)->boundingBox();
        EXPECT_NEAR(box.size.width, c.w * s + 50, 1e-3) << c.h;
        // The frame is 85 taller than the scaled photo: vh - 205 + 85 = vh - 120. As the photo
        // stands 22.5 above the centre, this leaves 20 over it and 65 under it for the share
        // button.
        EXPECT_NEAR(box.size.height, vh - 120, 1e-3) << c.h;
        EXPECT_TRUE(near(frame(m)->getPosition(), visibleCentre()));
        m->removeFromParent();
    }
}

TEST_F(ShareMenuTest, ButtonsSitOnTheFrame) {
    ShareMenu* m = open(photo(400, 600));
    ASSERT_NE(m, nullptr);
    const eng::Rect box = frame(m)->boundingBox();
    eng::Menu* menu = buttons(m);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildrenCount(), 4u);
    auto* close = dynamic_cast<eng::MenuItemSprite*>(menu->getChildren()[0]);
    auto* share = dynamic_cast<eng::MenuItemSprite*>(menu->getChildren()[1]);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(GameWorld::shows(close->getNormalImage(), "sharem_close.png"));
    EXPECT_TRUE(GameWorld::shows(share->getNormalImage(), "sharem_share.png"));
    EXPECT_TRUE(GameWorld::shows(share->getSelectedImage(), "sharem_share_sel.png"));
    EXPECT_TRUE(near(close->getPosition(),
                     eng::Vec2(box.origin.x + box.size.width - 15, box.origin.y + box.size.height - 15)));
    // The button ends up 45 high with its lower edge 10 above the frame's, which puts its centre
    // at 10 + 22.5.
    EXPECT_FLOAT_EQ(share->getScale(), 45.f / 90.f);
    EXPECT_TRUE(near(share->getPosition(), eng::Vec2(box.origin.x + box.size.width / 2, box.origin.y + 10 + 22.5f)));
    EXPECT_FALSE(menu->getChildren()[2]->isVisible());
    EXPECT_FALSE(menu->getChildren()[3]->isVisible());
    EXPECT_EQ(menu->getTouchPriority(), -129);

    ticks(13);
    tap(share->getPosition());
    EXPECT_EQ(played("button.mp3"), 1);
    EXPECT_EQ(m->getParent(), scene);
}

TEST_F(ShareMenuTest, TheBannerGoesWhileOpenAndComesBackOnClose) {
    JNICommon::showAdmob();
    ShareMenu* m = open(photo(400, 600));
    EXPECT_FALSE(JNICommon::isBannerShown());
    // Closing takes the menu out of the scene, and the retain keeps it alive so that its parent
    // can still be read.
    m->retain();
    ticks(13);
    m->close();
    // The banner, the callback and the sound come at once with the close; the removal is looked
    // for only 13 ticks later.
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_EQ(listener.closes, 1);
    EXPECT_EQ(played("close.mp3"), 1);
    ticks(13);
    EXPECT_EQ(m->getParent(), nullptr);
    m->release();
}

TEST_F(ShareMenuTest, ClosingAMenuAlreadyClosingDoesNothing) {
    TouchCounter* under = TouchCounter::create();
    scene->addChild(under);
    ShareMenu* m = open(photo(400, 600));
    ticks(13);
    // This point is below the frame, which starts 60 above the bottom of the visible area, yet the
    // touch must not reach the layer underneath.
    tap(visibleOrigin() + eng::Vec2(5, 5));
    EXPECT_EQ(under->began, 0);

    backKey();
    // The back key has begun the close and with it brought the banner back. Hiding it by hand
    // makes a second close show itself by bringing it back again.
    JNICommon::hiddenAdmob();
    eng::Node* close = buttons(m)->getChildren()[0];
    tap(close->getPosition());
    m->close();
    EXPECT_EQ(listener.closes, 1);
    EXPECT_EQ(played("close.mp3"), 1);
    EXPECT_FALSE(JNICommon::isBannerShown());
    ticks(13);
    // The touch counter is the one child left.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ShareMenuTest, NoMenuWithoutAPhotoOfSomeHeight) {
    JNICommon::showAdmob();
    EXPECT_EQ(ShareMenu::create(nullptr), nullptr);
    // A sprite without a texture has no height, and the scale is found by dividing by the height.
    EXPECT_EQ(ShareMenu::create(eng::Sprite::create()), nullptr);
    // A refused menu must leave the banner as it was.
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_TRUE(world.logged("ShareMenu: no photo"));
}

TEST_F(ShareMenuTest, AChineseDeviceGetsTheChineseShareButton) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    ShareMenu* m = open(photo(400, 600));
    auto* share = dynamic_cast<eng::MenuItemSprite*>(buttons(m)->getChildren()[1]);
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(GameWorld::shows(share->getNormalImage(), "sharem_share_cn.png"));
    EXPECT_TRUE(GameWorld::shows(share->getSelectedImage(), "sharem_share_sel_cn.png"));
}

}  // namespace
