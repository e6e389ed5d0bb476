/*
 * Builds the title scene, its dialog, the corner menu and the share menu in English and in
 * Chinese, then searches the log for lines about files that could not be found or used. The result
 * rests on those lines, so each part has to be opened and run long enough to load what it needs.
 */
#include "ContentSceneFixture.h"
#include "app/InfoDialog.h"
#include "app/MainMenu.h"
#include "app/ShareMenu.h"
#include "app/StartScene.h"
#include "engine/device/Device.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

namespace {

// The title scene, its dialog and the hub's menus built from the
// placeholder content the build writes: the list names all they load.
class TitleContentTest : public ContentSceneFixture {
protected:
    void expectNothingMissing() const {
        expectNoLineWith({"no picture", "cannot", "Not found", "missing", "not a particle"});
    }
};

TEST_F(TitleContentTest, TheTitleSceneAndItsDialogInBothLanguages) {
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        eng::Scene* title = StartScene::scene();
        eng::Director::getInstance().replaceScene(title);
        // Three seconds take the title past 2.5 s, by which time its sparkles have been loaded
        // too.
        ticks(180);
        auto* layer = dynamic_cast<StartScene*>(title->getChildren().front());
        ASSERT_NE(layer, nullptr);
        layer->gotoInfo();
        ticks(13);
        // No menu item is passed, and the call has to cope with that.
        layer->switchSoundEnable(nullptr);
    }
    expectNothingMissing();
}

TEST_F(TitleContentTest, TheCornerMenuAndTheShareMenu) {
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        auto* menu = new MainMenu();
        ASSERT_TRUE(menu->init());
        menu->autorelease();
        scene->addChild(menu);
        menu->changeMenuStatus(true);
        ticks(19);
        menu->gotoCamera();
        ticks(31);
        menu->changeMenuStatus(false);
        // The share menu refuses a photo without height, so the sprite is given a texture of a
        // real size.
        ShareMenu* share = ShareMenu::create(eng::Sprite::createWithTexture(eng::Texture::createWithSize(741, 1152)));
        ASSERT_NE(share, nullptr);
        scene->addChild(share);
        ticks(13);
    }
    expectNothingMissing();
}

}  // namespace
