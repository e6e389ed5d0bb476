/*
 * Checks sprites from creation to pixels: the defaults set by the factories, the corner data of a
 * sprite's quad, the texels a texture rectangle picks, and batched drawing. Quad values are read
 * directly, while the drawing tests render into a small texture or a whole frame and compare
 * single pixels. Factories given a missing file or a null texture must return null and log it.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using testsupport::LogCapture;
using fixtures::rtPixel;

namespace {
class SpriteTest : public fixtures::EngineTest {};
}  // namespace

TEST_F(SpriteTest, FactoriesAndTheirFailures) {
    testsupport::TempDir dir;
    ASSERT_TRUE(fixtures::makeImage(6, 4, [](int, int) { return Color4B(1, 2, 3, 255); })->saveToFile(dir.file("p.png")));
    FileUtils::getInstance().setSearchPaths({dir.path()});
    Sprite* s = Sprite::create("p.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaPremultiplied());
    EXPECT_EQ(s->getShaderProgram(), ShaderCache::getInstance().getProgram(ShaderCache::kPositionTextureColor));

    Sprite* part = Sprite::createWithTexture(s->getTexture(), Rect(1, 1, 3, 2));
    EXPECT_EQ(part->getContentSize(), Size(3, 2));

    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size());

    // Starts capturing only now, so the count covers just the three failing calls below.
    LogCapture log;
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_GE(log.lines.size(), 3u);
}

TEST_F(SpriteTest, QuadCarriesTheRectangleFlipsAndVertexColour) {
    Texture* t = fixtures::solidTexture(10, 8, Color4B(255, 255, 255, 255));
    Sprite* s = Sprite::createWithTexture(t, Rect(2, 1, 4, 6));
    s->setFlipX(true);
    s->setColor(Color3B(255, 0, 100));
    s->setOpacity(51);
    const TexturedQuad q = s->getQuad();
    EXPECT_FLOAT_EQ(q.tr.position.x, 4.f);
    EXPECT_FLOAT_EQ(q.tl.position.y, 6.f);
    // The rectangle covers x 2 to 6 of 10 texels, so u runs from 0.2 to 0.6 and the flip swaps the
    // two ends. In v it covers 1 to 7 of 8.
    EXPECT_FLOAT_EQ(q.tl.texCoord.u, 0.6f);  // flipped: the left edge shows the rectangle's right
    EXPECT_FLOAT_EQ(q.tr.texCoord.u, 0.2f);
    EXPECT_FLOAT_EQ(q.tl.texCoord.v, 1.f / 8.f);
    EXPECT_FLOAT_EQ(q.bl.texCoord.v, 7.f / 8.f);
    // The vertex colour is premultiplied: opacity 51 is a fifth of 255, so 255 becomes 51 and 100
    // becomes 20.
    EXPECT_EQ(q.br.color, Color4B(51, 0, 20, 51));
}

TEST_F(SpriteTest, TextureRectangleSelectsTexels) {
    // Red encodes the column and green the row, so a pixel tells which texel it came from.
    Texture* t = fixtures::makeTexture(4, 4, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x * 60), static_cast<std::uint8_t>(y * 60), 0, 255);
    });
    Sprite* s = Sprite::createWithTexture(t, Rect(1, 2, 2, 1));
    // With the centre anchor this places the 2 by 1 sprite exactly over the render texture.
    // Blending is off so that texel values arrive unchanged.
    s->setPosition(1, 0.5f);
    s->setBlendFunc(BlendFunc::disable());
    RenderTexture* rt = RenderTexture::create(2, 1);
    rt->begin();
    rt->visitNode(s);
    rt->end();
    // The rectangle starts at column 1, row 2: red is 1 * 60 and then 2 * 60, green is 2 * 60 for
    // both.
    EXPECT_EQ(rtPixel(*rt, 0, 0), Color4B(60, 120, 0, 255));
    EXPECT_EQ(rtPixel(*rt, 1, 0), Color4B(120, 120, 0, 255));
}

TEST_F(SpriteTest, BatchNodeTakesSpritesOfItsTextureAndDrawsInOneCall) {
    Texture* t = fixtures::solidTexture(2, 2, Color4B(0, 255, 0, 255));
    Texture* other = fixtures::solidTexture(2, 2, Color4B(255, 0, 0, 255));
    // The capacity of 2 is a starting size; adding five sprites has to make it grow.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(t, 2);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 2u);
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(1.f + 2 * i, 1.f);
        batch->addChild(s);
    }
    EXPECT_EQ(batch->getChildrenCount(), 5u);
    EXPECT_GE(batch->getCapacity(), 5u);
    {
        LogCapture log;
        // A sprite with another texture and a plain node are both refused, each with one log line,
        // and the child count stays at 5.
        batch->addChild(Sprite::createWithTexture(other));
        batch->addChild(Node::create());
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(batch->getChildrenCount(), 5u);
    }
    Scene* scene = Scene::create();
    scene->addChild(batch);
    Sprite* loose = Sprite::createWithTexture(other);
    loose->setPosition(11, 1);
    scene->addChild(loose);
    Director& d = Director::getInstance();
    d.getView().setFrameSize(Size(12, 2));
    d.runWithScene(scene);
    d.tick(1.f / 60.f);
    // One call for the five batched sprites and one for the loose sprite.
    EXPECT_EQ(d.getDrawCalls(), 2u);
    const Image* frame = Screen::getInstance().getImage();
    // The batched sprites cover x 0 to 10 and the loose one covers 10 to 12.
    EXPECT_EQ(fixtures::pixelAt(*frame, 9, 1), Color4B(0, 255, 0, 255));
    EXPECT_EQ(fixtures::pixelAt(*frame, 11, 0), Color4B(255, 0, 0, 255));
    d.getView().setFrameSize(Size(768, 1152));

    LogCapture log;
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}
