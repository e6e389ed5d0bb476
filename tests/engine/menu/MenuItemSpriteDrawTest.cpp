/*
 * Renders a sprite-backed menu item into a small offscreen target and reads one pixel back, so
 * state, tint, opacity and a replaced picture are judged by what is drawn.
 */
#include <gtest/gtest.h>

#include "engine/menu/MenuItemSprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "support/RenderFixtures.h"

using namespace eng;
using fixtures::rtPixel;

namespace {

class MenuItemSpriteDrawing : public fixtures::EngineTest {
protected:
    // A new target for each call means a drawing from an earlier step cannot show through, which
    // matters when the item should draw nothing.
    static Color4B centre(Node* item) {
        RenderTexture* rt = RenderTexture::create(8, 8);
        rt->begin();
        rt->visitNode(item);
        rt->end();
        return rtPixel(*rt, 4, 4);
    }
};

TEST_F(MenuItemSpriteDrawing, DrawsThePictureOfItsStateInItsColour) {
    const Color4B white(255, 255, 255, 255), blue(0, 0, 255, 255), grey(128, 128, 128, 255);
    Sprite* normal = Sprite::createWithTexture(fixtures::solidTexture(8, 8, white));
    Sprite* pressed = Sprite::createWithTexture(fixtures::solidTexture(8, 8, blue));
    Sprite* disabled = Sprite::createWithTexture(fixtures::solidTexture(8, 8, grey));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    item->setPosition(4, 4);
    EXPECT_EQ(item->getContentSize(), Size(8, 8));
    EXPECT_EQ(centre(item), white);
    item->selected();
    EXPECT_EQ(centre(item), blue);
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(centre(item), grey);
    item->setEnabled(true);

    // The press tint of the game's buttons.
    item->setColor(Color3B(200, 200, 200));
    // White times 200/255 gives 200 in each colour channel; the tint leaves alpha at 255.
    EXPECT_EQ(centre(item), Color4B(200, 200, 200, 255));
    item->setColor(Color3B(255, 255, 255));
    item->setOpacity(0);
    EXPECT_EQ(centre(item), Color4B(0, 0, 0, 0));
    item->setOpacity(255);

    // The item is enabled, untinted and opaque again, so the new picture's grey must come through
    // unaltered.
    item->setNormalImage(Sprite::createWithTexture(fixtures::solidTexture(8, 8, grey)));
    EXPECT_EQ(centre(item), grey);
}

}  // namespace
