/*
 * Runs PhotoView in a live scene and checks what it lays out, stores and cleans up. Each test gets
 * its own stage, opens views over the stage's opener, then reads the view's children, the opener's
 * close count, the album slots and the sounds played. A tap advances the clock but does not tick
 * the scene, so animations are stepped separately with FrameFolder::ticks. Tests that tap a button
 * first tick 13 frames, which takes the view past its pop-in to scale 1, where button positions
 * hold still.
 */
#include "PhotoViewFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"

namespace {

class PhotoViewTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        stage = std::make_unique<PhotoViewScene>(*folder);
    }
    // The stage goes first because its destructor still calls PhotosLocationHander::reset(), and
    // it was built on the folder that the base fixture provides.
    void TearDown() override {
        stage.reset();
        FrameTest::TearDown();
    }
    // Looks at direct children only and matches by dynamic_cast, so subclasses of T count too. An
    // empty result means the view holds no such child at that moment.
    template <class T>
    static std::vector<T*> childrenOf(eng::Node* node) {
        std::vector<T*> out;
        for (eng::Node* c : node->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // Children that are plain sprites: the frame and flying copies.
    static std::vector<eng::Sprite*> copiesOf(PhotoView* view) {
        std::vector<eng::Sprite*> out;
        // The book is also at order 3, so order alone would not tell it from a copy; the type
        // filter keeps it out. The photo sprite is excluded by pointer, whatever its order.
        for (eng::Sprite* s : childrenOf<eng::Sprite>(view))
            if (s != view->getPhotoSprite() && s->getZOrder() == 3) out.push_back(s);
        return out;
    }
    static int photoSounds() { return FrameFolder::playsOf("sound/photo_004.mp3"); }
    static int closeSounds() { return FrameFolder::playsOf("sound/close.mp3"); }

    std::unique_ptr<PhotoViewScene> stage;
};

// The scale is the larger of window width over photo width and window height over photo height, so
// no gap is left on either side. For 200 x 600 that is max(417 / 200, 632 / 600) = max(2.085,
// 1.053), and the width decides.
TEST_F(PhotoViewTest, ThePhotoCoversTheWindow) {
    struct Case {
        int w, h;
        float scale;
    } cases[] = {
        {768, 1152, 632.f / 1152.f},  // the height decides
        {200, 600, 417.f / 200.f},    // the width decides
        {417, 632, 1.f},
    };
    for (const Case& c : cases) {
        PhotoView* view = stage->open(PhotoViewScene::photo(c.w, c.h), true, false);
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->getPhotoScale(), c.scale) << c.w << "x" << c.h;
        // The box is in the view's own space, so the view's pop-in scale does not affect it.
        const eng::Rect b = view->getPhotoSprite()->boundingBox();
        EXPECT_GE(b.size.width, PhotoView::kWindowWidth - 1e-3f);
        EXPECT_GE(b.size.height, PhotoView::kWindowHeight - 1e-3f);
        EXPECT_NEAR(b.getMidX(), 384.f, 1e-3);
        EXPECT_NEAR(b.getMidY(), 576.f, 1e-3);
        // The mark sits at the window's bottom-right corner.
        const eng::Vec2 mark =
            view->getPhotoSprite()->convertToWorldSpace(view->getMarkSprite()->getPosition()) - eng::Vec2(384, 576);
        // No frame has been ticked yet, so the view is still at its opening scale of 1.1 and world
        // distances from the centre are 1.1 times the laid-out ones: 1.1 * 417 / 2 = 229.35 across
        // and 1.1 * 632 / 2 = 347.6 down.
        EXPECT_NEAR(mark.x, 1.1f * PhotoView::kWindowWidth / 2.f, 0.05f) << c.w;
        EXPECT_NEAR(mark.y, -PhotoView::kWindowHeight / 2.f * 1.1f, 0.05f) << c.w;
        // Each view leaves before the next opens, so the cases never stack on one opener.
        view->removeFromParent();
    }
    // 768 x 1152 is shown about 421 wide, wider than the window.
    PhotoView* view = stage->open(PhotoViewScene::photo(768, 1152), true, false);
    EXPECT_NEAR(view->getPhotoSprite()->boundingBox().size.width, 421.33f, 0.01f);
}

TEST_F(PhotoViewTest, TheViewIsAModalPopUpThatPopsIn) {
    PhotoView* view = stage->open(PhotoViewScene::photo(768, 1152), true, true);
    EXPECT_EQ(view->getFillColor(), eng::Color4B(0, 0, 0, 135));
    EXPECT_EQ(view->getMenu()->getTouchPriority(), -129);
    EXPECT_EQ(view->getMenu()->getPosition(), eng::Vec2());
    EXPECT_FLOAT_EQ(view->getScale(), 1.1f);
    // The burst belongs to the end of the pop-in: none right after opening, exactly one once the
    // scale has settled at 1.
    EXPECT_TRUE(childrenOf<eng::ParticleSystem>(view).empty());
    FrameFolder::ticks(13);
    EXPECT_FLOAT_EQ(view->getScale(), 1.f);
    std::vector<eng::ParticleSystem*> bursts = childrenOf<eng::ParticleSystem>(view);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getZOrder(), 66);
    EXPECT_EQ(bursts[0]->getPosition(), eng::Vec2(384, 576));

    // Frame 500 x 760 centred: its box runs from (134, 196) to (634, 956).
    const eng::Vec2 close = view->getCloseBtn()->getPosition();
    // Buttons sit inside the frame's corners by half their own size plus a margin. The 60 x 60
    // close button lands at (579, 916), the 120 x 50 share button at (384, 236) and the 80 x 80
    // save button at (564, 261), so changing a picture's size moves its button.
    EXPECT_EQ(close, eng::Vec2(634 - 30 - 25, 956 - 30 - 10));
    EXPECT_EQ(view->getShareBtn()->getPosition(), eng::Vec2(384, 196 + 40));
    EXPECT_EQ(view->getSaveLocationBtn()->getPosition(), eng::Vec2(634 - 40 - 30, 196 + 40 + 25));
    EXPECT_EQ(view->getShareBtn()->getContentSize().width, 120);
    EXPECT_TRUE(view->getShareBtn()->buttonSound);
    EXPECT_FALSE(view->getCloseBtn()->buttonSound);
    EXPECT_TRUE(view->getCloseBtn()->scaleEffect);

    // Nothing below the view takes a touch, anywhere on the screen.
    struct Below : eng::Layer {
        // Returning true would claim the touch, so the layer is a willing receiver and a count of
        // zero means the touch never got this far.
        bool touchBegan(eng::Touch*) override { return ++touches, true; }
        int touches = 0;
    };
    auto* below = new Below();
    below->init();
    below->autorelease();
    below->setTouchEnabled(true);
    stage->scene->addChild(below, -1);
    // The points are near one corner, at the centre over the photo, and near the opposite corner,
    // so areas outside the frame are covered as well.
    for (eng::Vec2 at : {eng::Vec2(5, 5), eng::Vec2(384, 576), eng::Vec2(760, 1100)}) PhotoViewScene::tap(at);
    EXPECT_EQ(below->touches, 0);
}

TEST_F(PhotoViewTest, ChineseDevicesGetTheChinesePictures) {
    eng::Device::setCurrentLanguage(eng::LanguageType::Chinese);
    PhotoView* view = stage->open(PhotoViewScene::photo(100, 100), true, false);
    // The Chinese test pictures are 10 points wider than the default ones (130 against 120, 90
    // against 80), so the width alone shows which was loaded.
    EXPECT_EQ(view->getShareBtn()->getContentSize().width, 130);
    EXPECT_EQ(view->getSaveLocationBtn()->getContentSize().width, 90);
}

TEST_F(PhotoViewTest, WithoutCanSaveThereIsNoSaveButton) {
    PhotoView* view = stage->open(PhotoViewScene::photo(100, 100), false, false);
    EXPECT_EQ(view->getSaveLocationBtn(), nullptr);
    EXPECT_EQ(view->getMenu()->getChildrenCount(), 2u);
    // Called directly, since there is no button to tap: saving must also be refused inside the
    // method, and no album index may appear.
    view->savePhotoToLocation(nullptr);
    EXPECT_FALSE(std::filesystem::exists(PhotosLocationHander::getPhotosLocationFilePath()));
}

TEST_F(PhotoViewTest, NoPhotoNoView) {
    EXPECT_EQ(PhotoView::create(nullptr, true), nullptr);
    EXPECT_EQ(PhotoView::create(eng::Sprite::create(), true), nullptr);
    // A photo that already has a parent is refused, and it must stay with that parent rather than
    // be moved into a view.
    eng::Sprite* shown = PhotoViewScene::photo(10, 10);
    stage->opener->addChild(shown);
    EXPECT_EQ(PhotoView::create(shown, true), nullptr);
    EXPECT_EQ(shown->getParent(), stage->opener);
    EXPECT_TRUE(folder->logged("PhotoView: no photo"));
}

TEST_F(PhotoViewTest, ClosingTellsTheOpenerOnceAndLeavesAfterTheScaleOut) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        stage->opener->closes = 0;
        PhotoView* view = stage->open(PhotoViewScene::photo(300, 400), true, false);
        // This reference keeps the view readable after its parent has dropped it, and makes the
        // final count of 1 meaningful: nothing else still owns the view.
        view->retain();
        FrameFolder::ticks(13);
        const int soundsBefore = closeSounds();
        // Taken while the view stands at scale 1; the second tap reuses the point, where the
        // button would still be hit if it were live.
        const eng::Vec2 closeAt = PhotoViewScene::worldCentre(view->getCloseBtn());
        // The opener still holds the view when it hears.
        stage->opener->then = [&] { EXPECT_EQ(view->getParent(), stage->opener); };
        if (byBackKey) eng::Director::getInstance().backKeyPressed();
        else PhotoViewScene::tap(closeAt);
        EXPECT_EQ(stage->opener->closes, 1);
        EXPECT_EQ(view->delegate, nullptr);
        EXPECT_FALSE(view->isBackKeyEnabled());
        EXPECT_EQ(closeSounds(), soundsBefore + 1);

        // Within the scale-out: neither key nor button closes it again.
        eng::Director::getInstance().backKeyPressed();
        view->close(nullptr);
        PhotoViewScene::tap(closeAt);
        EXPECT_EQ(stage->opener->closes, 1);
        EXPECT_EQ(closeSounds(), soundsBefore + 1);
        FrameFolder::ticks(6);
        // Six ticks are half of the scale-out from 1 to 1.1. That also shows the repeated close
        // attempts did not restart it.
        EXPECT_NEAR(view->getScale(), 1.05f, 1e-3);
        FrameFolder::ticks(7);
        EXPECT_EQ(view->getParent(), nullptr);
        EXPECT_EQ(view->referenceCount(), 1u);
        view->release();
        // The callback captures this pass's local view by reference, so it must not outlive the
        // pass.
        stage->opener->then = nullptr;
    }
}

TEST_F(PhotoViewTest, SavingStoresTheWholePhotoAndRunsTheBookAndTheCopy) {
    // A rendered photo is stored upside down and shown with flipY, so this input fails if the save
    // or the flying copy ignores the flip.
    PhotoView* view = stage->open(PhotoViewScene::renderedPhoto(768, 1152), true, true);
    FrameFolder::ticks(13);
    const eng::Vec2 markAt = view->getMarkSprite()->getPosition();
    PhotoViewScene::tap(PhotoViewScene::worldCentre(view->getSaveLocationBtn()));

    EXPECT_FALSE(view->getSaveLocationBtn()->isEnabled());
    EXPECT_EQ(PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, 1), 1);
    EXPECT_EQ(photoSounds(), 1);
    // Whole, as shown (421 x 632), not cut to the window, and upright.
    eng::Image* saved = eng::Image::createWithFile(PhotosLocationHander::getPhotoNameWithAbleIdx(1));
    ASSERT_NE(saved, nullptr);
    // 768 * 632 / 1152 = 421.33, cut to 421 whole pixels; the window itself is only 417 wide.
    EXPECT_EQ(saved->getWidth(), 421);
    EXPECT_EQ(saved->getHeight(), 632);
    // Rows 5 and 626 each lie five rows in from an edge of the 632. The limits are loose because
    // the photo is stored as a JPEG, which does not keep exact colours.
    EXPECT_GT(saved->rowAt(5)[0], 200);  // red at the top
    EXPECT_LT(saved->rowAt(5)[2], 60);
    EXPECT_GT(saved->rowAt(626)[2], 200);  // blue at the bottom
    EXPECT_TRUE(view->getMarkSprite()->isVisible());
    EXPECT_EQ(view->getMarkSprite()->getPosition(), markAt);
    EXPECT_EQ(view->getPhotoSprite()->getPosition(), eng::Vec2(384, 576));

    std::vector<eng::Armature*> books = childrenOf<eng::Armature>(view);
    ASSERT_EQ(books.size(), 1u);
    eng::Armature* book = books[0];
    EXPECT_EQ(book->getZOrder(), 3);
    EXPECT_EQ(book->getOpacity(), 0);
    EXPECT_TRUE(book->getAnimation()->isPlaying());
    const eng::Rect k = book->boundingBox();
    EXPECT_NEAR(k.getMinX(), 10.f, 0.01f);
    EXPECT_NEAR(k.getMinY(), 10.f, 0.01f);

    std::vector<eng::Sprite*> copies = copiesOf(view);
    ASSERT_EQ(copies.size(), 1u);
    eng::Sprite* copy = copies[0];
    copy->retain();
    EXPECT_EQ(copy->getTexture(), view->getPhotoSprite()->getTexture());
    // It flies upright, as the photo shows.
    EXPECT_TRUE(copy->isFlipY());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_FLOAT_EQ(copy->getScale(), 0.3f);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    // The copy's border is the 210 x 300 picture stretched to the photo's own size plus 10 each
    // way: 768 + 10 = 778 and 1152 + 10 = 1162. It is a child of the copy, so it shrinks and turns
    // with it.
    EXPECT_NEAR(copy->getChildren()[0]->getScaleX(), 778.f / 210.f, 1e-4);
    EXPECT_NEAR(copy->getChildren()[0]->getScaleY(), 1162.f / 300.f, 1e-4);

    FrameFolder::ticks(31);  // 0.5 s: the book is in, the copy shows
    EXPECT_EQ(book->getOpacity(), 255);
    EXPECT_TRUE(copy->isVisible());
    FrameFolder::ticks(48);  // 1.3 s: the copy has reached the book and gone
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_NEAR(copy->getScale(), 0.1f, 1e-4);
    // Three full turns, during which the scale falls from 0.3 to 0.1.
    EXPECT_NEAR(copy->getRotation(), 1080.f, 1e-2);
    EXPECT_EQ(copy->getPosition(), book->getPosition());
    copy->release();
    FrameFolder::ticks(28);  // 1.77 s
    // The checks at 107 and 110 ticks after the tap bracket the moment the button returns. Until
    // then it stays disabled, which keeps a second save from overlapping the first book.
    EXPECT_FALSE(view->getSaveLocationBtn()->isEnabled());
    FrameFolder::ticks(3);
    EXPECT_TRUE(view->getSaveLocationBtn()->isEnabled());
    EXPECT_TRUE(childrenOf<eng::Armature>(view).empty());

    // Again: the same photo under a new number.
    PhotoViewScene::tap(PhotoViewScene::worldCentre(view->getSaveLocationBtn()));
    EXPECT_EQ(PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, 2), 2);
    EXPECT_TRUE(std::filesystem::exists(PhotosLocationHander::getPhotoNameWithAbleIdx(2)));

    // Gone: its book file is unloaded.
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(PhotoView::kBookFile), 2);
    view->retain();
    view->close(nullptr);
    FrameFolder::ticks(20);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(view->referenceCount(), 1u);
    view->release();
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(PhotoView::kBookFile), 0);
}

TEST_F(PhotoViewTest, AFailedSaveChangesNothingAndGivesTheButtonBack) {
    struct Case {
        const char* name;
        const char* blocked;  // a folder where a temporary file must go
        const char* logLine;
    } cases[] = {
        {"the photo cannot be written", "location_photo_1.jpg.tmp", "the photo cannot be written"},
        {"the index cannot be written", "photosLocation.plist.tmp", "the album index is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset empties the album so that the next photo is number 1 again, which the blocked
        // file name relies on.
        PhotosLocationHander::reset();
        // A folder occupying the temporary file's name makes that one write fail. In the second
        // case the photo's own path is free, so the failure comes at the index, and slot 1 must
        // still read 0 afterwards.
        std::filesystem::create_directory(folder->writableFile(c.blocked));
        PhotoView* view = stage->open(PhotoViewScene::photo(300, 400), true, false);
        FrameFolder::ticks(13);
        PhotoViewScene::tap(PhotoViewScene::worldCentre(view->getSaveLocationBtn()));
        EXPECT_TRUE(view->getSaveLocationBtn()->isEnabled());
        EXPECT_TRUE(folder->logged(c.logLine));
        EXPECT_EQ(PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, 1), 0);
        EXPECT_FALSE(std::filesystem::exists(PhotosLocationHander::getPhotosLocationFilePath()));
        EXPECT_EQ(photoSounds(), 0);
        EXPECT_TRUE(childrenOf<eng::Armature>(view).empty());
        EXPECT_TRUE(copiesOf(view).empty());
        EXPECT_TRUE(view->getMarkSprite()->isVisible());
        // Unblocked again so that the next case fails only at its own path.
        std::filesystem::remove(folder->writableFile(c.blocked));
        view->removeFromParent();
    }
}

TEST_F(PhotoViewTest, WithoutItsContentTheViewStillWorks) {
    // No pictures, particle or book: empty stand-ins, and the save button
    // still comes back when the book would have given it back.
    std::filesystem::remove_all(folder->res() + "/image");
    std::filesystem::remove_all(folder->res() + "/particles");
    // Textures already in the cache would otherwise still be served after their files are deleted.
    eng::TextureCache::getInstance().removeAllTextures();
    PhotoView* view = stage->open(PhotoViewScene::photo(300, 400), true, false);
    ASSERT_NE(view, nullptr);
    FrameFolder::ticks(13);
    view->savePhotoToLocation(nullptr);
    EXPECT_EQ(PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, 1), 1);
    // 107 and 109 ticks bracket the same return time as with a real book, so the delay does not
    // depend on the book having loaded.
    FrameFolder::ticks(107);
    EXPECT_FALSE(view->getSaveLocationBtn()->isEnabled());
    FrameFolder::ticks(2);
    EXPECT_TRUE(view->getSaveLocationBtn()->isEnabled());
    view->close(nullptr);
    FrameFolder::ticks(20);
    EXPECT_EQ(stage->opener->closes, 1);
}

}  // namespace
