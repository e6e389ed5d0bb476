/*
 * Writes the build's own content list into the test folder and then builds the decorations and the
 * photo view from it. A name that the code uses but the list lacks shows up as a wrong texture, a
 * missing child or a logged complaint. Decorations go through each slot and both variants, the
 * photo view through two languages, and the log is scanned once at the end.
 */
#include "PhotoViewFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "frame/RepairSprite.h"

namespace {

// The placeholder content as the build writes it: every picture, particle
// and armature that the frame names must be listed, so the hub and the
// photo view build from it without a complaint.
class FrameContentTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        content::ParseResult list = content::parseContentList(testsupport::readFile(SALON_CONTENT_LIST));
        ASSERT_TRUE(list.errors.empty());
        for (const content::Entry& e : list.entries) {
            std::string error;
            // An entry of another kind, such as a sound, leaves this true and is passed over
            // without being written.
            bool ok = true;
            if (e.kind == "picture") ok = content::writePicture(e, folder->res(), error);
            else if (e.kind == "particle") ok = content::writeParticle(e, folder->res(), error);
            else if (e.kind == "armature") ok = content::writeArmature(e, folder->res(), error);
            ASSERT_TRUE(ok) << e.path << ": " << error;
        }
        // Lines logged during set-up are dropped, so the scan at the end of the test judges the
        // frame's own calls.
        folder->log.lines.clear();
    }
};

TEST_F(FrameContentTest, EveryDecorationVariantAndThePhotoViewBuildFromTheList) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance().runWithScene(scene);
    eng::Director::getInstance().tick(0.f);
    for (int slot = 0; slot < RepairSprite::kSlotCount; ++slot) {
        RepairSprite* s = RepairSprite::createWithIdx(slot);
        scene->addChild(s);
        for (int variant : {1, 2}) {
            s->changeRepair(variant, false);
            // Sixteen ticks of 1/60 second, about 0.27 seconds, let the change finish before its
            // texture is compared.
            FrameFolder::ticks(16);
            EXPECT_EQ(s->getTexture(), eng::TextureCache::getInstance().addImage(RepairSprite::pictureName(slot, variant)))
                << slot << " " << variant;
        }
        EXPECT_NE(s->getChildByTag(RepairSprite::kSparkleTag), nullptr) << slot;
    }

    for (eng::LanguageType language : {eng::LanguageType::English, eng::LanguageType::Chinese}) {
        eng::Device::setCurrentLanguage(language);
        PhotoView* view = PhotoView::create(PhotoViewScene::photo(768, 1152), true);
        ASSERT_NE(view, nullptr);
        scene->addChild(view);
        FrameFolder::ticks(13);
        view->savePhotoToLocation(nullptr);
        bool hasBook = false;
        // The flag gathers over all children, because the armature may stand anywhere in the list.
        for (eng::Node* c : view->getChildren()) hasBook |= dynamic_cast<eng::Armature*>(c) != nullptr;
        EXPECT_TRUE(hasBook);
        // Closing comes before the next language, and the ticks after it give the view time to
        // finish before another is created.
        view->close(nullptr);
        FrameFolder::ticks(13);
    }
    for (const std::string& line : folder->log.lines) {
        EXPECT_EQ(line.find("cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("no picture"), std::string::npos) << line;
    }
}

}  // namespace
