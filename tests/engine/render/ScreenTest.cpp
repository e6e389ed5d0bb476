/*
 * Checks the finished frame that the director leaves in the screen image after a tick: how the
 * design area is scaled and cut, which way up rows are stored, and how a scene fade is laid on
 * top. Each test sets the frame size, runs a scene, ticks and then reads pixels, with row 0 at the
 * top.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using fixtures::pixelAt;

namespace {

class ScreenTest : public fixtures::EngineTest {
protected:
    // The director is shared between tests, so the sizes changed here are put back before the base
    // class tears down.
    void TearDown() override {
        Director::getInstance().getView().setDesignResolutionSize(Size());
        Director::getInstance().getView().setFrameSize(Size(768, 1152));
        EngineTest::TearDown();
    }
    const Image& frame() { return *Screen::getInstance().getImage(); }
};

}  // namespace

TEST_F(ScreenTest, NoBorderViewScalesTheDesignAndCutsTheOverflow) {
    Director& d = Director::getInstance();
    // The width would need a scale of 1080 / 768 = 1.41 and the height 1.67. The larger one wins,
    // so the frame is filled without borders.
    d.getView().setFrameSize(Size(1080, 1920));
    d.getView().setDesignResolutionSize(Size(768, 1152));
    // Scale 1920 / 1152; the design is 1280 pixels wide, 100 cut off on each side.
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 384, 1152));
    d.runWithScene(scene);
    d.tick(1.f / 60.f);
    ASSERT_EQ(frame().getWidth(), 1080);
    ASSERT_EQ(frame().getHeight(), 1920);
    // Design x 384 is pixel 384 * 5 / 3 - 100 = 540.
    EXPECT_EQ(pixelAt(frame(), 539, 0), Color4B(255, 0, 0, 255));
    // The layer covers only the left half of the design, so red ends at pixel 539 and the opaque
    // black background begins at 540.
    EXPECT_EQ(pixelAt(frame(), 540, 1919), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(frame(), 0, 960), Color4B(255, 0, 0, 255));
    EXPECT_EQ(d.getDrawCalls(), 1u);
}

TEST_F(ScreenTest, RowsAreTopDownAndRenderTexturesShowUpright) {
    Director& d = Director::getInstance();
    d.getView().setFrameSize(Size(4, 4));
    Scene* scene = Scene::create();
    RenderTexture* rt = RenderTexture::create(4, 4);
    // Rows 0 and 1 are the top half, so red must stay on top through the render texture, the frame
    // and the saved file.
    Sprite* picture = Sprite::createWithTexture(fixtures::makeTexture(4, 4, [](int, int y) {
        return y < 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    }));
    picture->setPosition(2, 2);
    rt->begin();
    rt->visitNode(picture);
    rt->end();
    rt->setPosition(2, 2);
    scene->addChild(rt);
    d.runWithScene(scene);
    d.tick(1.f / 60.f);
    EXPECT_EQ(pixelAt(frame(), 1, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(frame(), 1, 3), Color4B(0, 0, 255, 255));

    testsupport::TempDir dir;
    ASSERT_TRUE(Screen::getInstance().saveToFile(dir.file("screen.png")));
    Image* shot = Image::createWithFile(dir.file("screen.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(pixelAt(*shot, 1, 0), Color4B(255, 0, 0, 255));
}

TEST_F(ScreenTest, FadeOverlayIsLaidOverTheFrame) {
    Director& d = Director::getInstance();
    d.getView().setFrameSize(Size(8, 8));
    Scene* first = Scene::create();
    first->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 8, 8));
    d.runWithScene(first);
    d.tick(1.f / 60.f);
    EXPECT_EQ(pixelAt(frame(), 3, 3), Color4B(0, 0, 255, 255));
    d.replaceScene(Scene::create(), 1.f, Color3B::white());
    d.tick(0.25f);
    // The alpha is read back, so the test does not depend on the fade's curve. With a = 64, white
    // is (255 * 64 + 127) / 255 = 64, red becomes 64 and blue 64 + 191 = 255.
    const Color4B overlay = d.getFadeOverlay();
    ASSERT_GT(overlay.a, 0);
    const unsigned a = overlay.a;
    const unsigned white = (255 * a + 127) / 255;  // premultiplied
    const Color4B p = pixelAt(frame(), 3, 3);
    // White at alpha a over blue, rounded once per channel.
    EXPECT_EQ(p.r, white);
    EXPECT_EQ(p.b, std::min(255u, (white * 255 + 255 * (255 - a) + 127) / 255));
    EXPECT_EQ(p.a, 255);
}
