#include "SceneFixture.h"
#include "app/InfoDialog.h"
#include "app/MainMenu.h"
#include "app/ShareMenu.h"
#include "app/StartScene.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "support/ContentFolder.h"

namespace {

// The title scene, its dialog and the hub's menus built from the
// placeholder content the build writes: the list names all they load.
class TitleContentTest : public SceneFixture {
protected:
    void SetUp() override {
        const testsupport::ContentFolder& content = testsupport::ContentFolder::get();
        ASSERT_TRUE(content.errors.empty()) << content.errors;
        eng::FileUtils::getInstance().setResourceRoot(content.path());
        SceneFixture::SetUp();
        world.log.lines.clear();
    }
    void expectNothingMissing() const {
        for (const std::string& line : world.log.lines) {
            for (const char* word : {"no picture", "cannot", "Not found", "missing", "not a particle"})
                if (line.find(word) != std::string::npos) ADD_FAILURE() << line;
        }
    }
};

TEST_F(TitleContentTest, TheTitleSceneAndItsDialogInBothLanguages) {
    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        eng::Scene* title = StartScene::scene();
        eng::Director::getInstance().replaceScene(title);
        ticks(180);
        auto* layer = dynamic_cast<StartScene*>(title->getChildren().front());
        ASSERT_NE(layer, nullptr);
        layer->gotoInfo();
        ticks(13);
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
        ShareMenu* share = ShareMenu::create(eng::Sprite::createWithTexture(eng::Texture::createWithSize(741, 1152)));
        ASSERT_NE(share, nullptr);
        scene->addChild(share);
        ticks(13);
    }
    expectNothingMissing();
}

}  // namespace
