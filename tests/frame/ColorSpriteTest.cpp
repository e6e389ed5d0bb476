/*
 * Draws tinted and plain sprites into off-screen targets and compares pixels, so the expectations
 * rest on what reaches the target and not on getters alone. The fixture supplies a small texture
 * and one drawing helper. From there the tests cover the untinted sprite, the tint's arithmetic,
 * the moments at which the shader program is replaced, and the baking of a tinted picture into a
 * plain sprite, with the inputs that yield null.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "frame/ColorSprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"

using namespace eng;
using fixtures::rtPixel;
using fixtures::texelAt;

namespace {

class ColorSpriteTest : public fixtures::EngineTest {
protected:
    // Width and height differ, so a picture drawn with its axes swapped could not match. The
    // texels are premultiplied, which lets the tests expect an exact copy under a white tint.
    Texture* randomTexture() {
        fixtures::Bytes bytes(29);
        return fixtures::makeTexture(9, 7, [&](int, int) { return bytes.premultiplied(); });
    }
    // Draws the sprite unscaled into a target of its size; counts its draws.
    RenderTexture* drawn(Sprite* s, unsigned* draws = nullptr) {
        // The target has whole pixels, so a fractional content size would be cut here. The sprite
        // is centred in it and keeps that position afterwards.
        const Size size = s->getContentSize();
        RenderTexture* rt = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        s->setPosition(size.width / 2, size.height / 2);
        // The counter belongs to the shared Director, so it is reset just before the drawing and
        // read after end(), when the target is finished.
        Director::getInstance().resetDrawCalls();
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(s);
        rt->end();
        if (draws) *draws = Director::getInstance().getDrawCalls();
        return rt;
    }
};

}  // namespace

TEST_F(ColorSpriteTest, UntintedDrawsLikeAPlainSpriteAndReportsTheDefaultColour) {
    Texture* t = randomTexture();
    ColorSprite* c = ColorSprite::createWithTexture(t);
    ASSERT_NE(c, nullptr);
    Sprite* plain = Sprite::createWithTexture(t);
    // Both sprites get the same colour and opacity, neither of them neutral. If the untinted
    // ColorSprite ignored either one, its pixels would differ from the plain sprite's.
    for (Sprite* s : {static_cast<Sprite*>(c), plain}) {
        s->setColor(Color3B(200, 120, 40));
        s->setOpacity(180);
    }
    EXPECT_TRUE(c->isShowOriginallyColor());
    // The designating colour has a value before any tint is set, while the flag above says that it
    // is not in use.
    EXPECT_EQ(c->getCurrentDesignatingColor(), Color3B(44, 44, 44));
    unsigned draws = 0;
    RenderTexture* a = drawn(c, &draws);
    RenderTexture* b = drawn(plain);
    EXPECT_EQ(draws, 1u);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(rtPixel(*a, x, y), rtPixel(*b, x, y)) << x << "," << y;
}

TEST_F(ColorSpriteTest, TintMultipliesTheChannelsKeepsAlphaAndIgnoresColourAndOpacity) {
    Texture* t = randomTexture();
    // White must leave the texels as they are and black must leave just their alpha. Opacities of
    // 0 and 60 would fade the picture if they were applied, so these cases show that they are not.
    struct Case {
        Color3B tint;
        std::uint8_t opacity;
    } cases[] = {
        {{255, 255, 255}, 255}, {{255, 255, 255}, 0}, {{0, 0, 0}, 255}, {{0, 0, 0}, 60}, {{200, 100, 30}, 0},
    };
    for (const Case& k : cases) {
        ColorSprite* c = ColorSprite::createWithTexture(t);
        // Were this green multiplied in, red and blue would come out as 0, which the white case
        // would catch at once.
        c->setColor(Color3B(0, 255, 0));
        c->setOpacity(k.opacity);
        c->showDesignatingColor(k.tint);
        EXPECT_FALSE(c->isShowOriginallyColor());
        EXPECT_EQ(c->getCurrentDesignatingColor(), k.tint);
        unsigned draws = 0;
        RenderTexture* rt = drawn(c, &draws);
        EXPECT_EQ(draws, 1u);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) {
                // Texture rows count from the top and target rows from the bottom, so target row 0
                // is compared with texel row 6.
                const Color4B in = texelAt(*t, x, 6 - y);
                const Color4B out = rtPixel(*rt, x, y);
                if (k.tint == Color3B::white()) {
                    EXPECT_EQ(out, in);
                } else if (k.tint == Color3B::black()) {
                    EXPECT_EQ(out, Color4B(0, 0, 0, in.a));
                } else {
                    // A red of 100 under a tint of 200 gives 78.4, which must be stored as a whole
                    // number; the tolerance of 1 accepts rounding either way. Alpha takes no part
                    // in the product and is compared exactly.
                    EXPECT_NEAR(out.r, in.r * k.tint.r / 255.0, 1.0);
                    EXPECT_NEAR(out.g, in.g * k.tint.g / 255.0, 1.0);
                    EXPECT_NEAR(out.b, in.b * k.tint.b / 255.0, 1.0);
                    EXPECT_EQ(out.a, in.a);
                }
            }
    }
}

TEST_F(ColorSpriteTest, OneProgramPerSwitchToATintNotPerColour) {
    ColorSprite* c = ColorSprite::createWithTexture(fixtures::solidTexture(2, 2, Color4B(200, 200, 200, 255)));
    ShaderProgram* standard = ShaderCache::getInstance().getProgram(ShaderCache::kPositionTextureColor);
    EXPECT_EQ(c->getShaderProgram(), standard);

    c->showDesignatingColor(Color3B(255, 0, 0));
    ShaderProgram* first = c->getShaderProgram();
    ASSERT_NE(first, standard);
    first->retain();  // so a new program cannot take its address
    c->showDesignatingColor(Color3B(0, 255, 0));
    // Changing from one tint to another keeps the program, so the colour cannot be fixed in it
    // when it is made.
    EXPECT_EQ(c->getShaderProgram(), first);
    // The colour is read at draw time.
    EXPECT_EQ(rtPixel(*drawn(c), 0, 0), Color4B(0, 200, 0, 255));

    c->showOriginallyColor();
    EXPECT_TRUE(c->isShowOriginallyColor());
    EXPECT_EQ(c->getShaderProgram(), standard);
    EXPECT_EQ(rtPixel(*drawn(c), 0, 0), Color4B(200, 200, 200, 255));
    // Going back to the original look twice in a row is harmless: the standard program stays.
    c->showOriginallyColor();
    EXPECT_EQ(c->getShaderProgram(), standard);

    c->showDesignatingColor(Color3B(0, 0, 255));
    // The first program is still held by the test, so a different pointer here proves that a
    // second one was made.
    EXPECT_NE(c->getShaderProgram(), first);
    EXPECT_NE(c->getShaderProgram(), standard);
    EXPECT_EQ(rtPixel(*drawn(c), 0, 0), Color4B(0, 0, 200, 255));
    // Balances the retain() above.
    first->release();
}

TEST_F(ColorSpriteTest, BakingDropsFractionsShowsUprightAndKeepsThePosition) {
    // Top half red, bottom half blue.
    Texture* t = fixtures::makeTexture(10, 10, [](int, int y) {
        return y < 5 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    ColorSprite* c = ColorSprite::createWithTexture(t);
    c->setScaleX(10.07f);
    c->setScaleY(5.02f);
    c->setPosition(333, 444);
    c->showDesignatingColor(Color3B(128, 255, 255));
    // 10 texels scaled by 10.07 and 5.02 measure 100.7 by 50.2. Baking cuts both down to whole
    // pixels, hence the 100 by 50 expected below.
    EXPECT_NEAR(c->boundingBox().size.width, 100.7f, 1e-3);
    EXPECT_NEAR(c->boundingBox().size.height, 50.2f, 1e-3);

    Sprite* baked = c->getCurrentColorSprite();
    ASSERT_NE(baked, nullptr);
    // Baking must not leave the sprite moved.
    EXPECT_EQ(c->getPosition(), Vec2(333, 444));
    EXPECT_EQ(baked->getTexture()->getPixelsWide(), 100);
    EXPECT_EQ(baked->getTexture()->getPixelsHigh(), 50);
    EXPECT_EQ(baked->getContentSize(), Size(100, 50));
    // The tint now lies in the pixels, so the result is an ordinary sprite with a standard
    // program. A ColorSprite could be tinted again.
    EXPECT_EQ(dynamic_cast<ColorSprite*>(baked), nullptr);
    EXPECT_TRUE(baked->getShaderProgram()->isStandard());

    // Shown as it was: tinted red on top, blue below.
    RenderTexture* shown = drawn(baked);
    // Row 45 of 50 is near the top, as rows count upwards. Red is 255 * 128 / 255 = 128; blue
    // meets a tint of 255 and stays full.
    EXPECT_EQ(rtPixel(*shown, 50, 45), Color4B(128, 0, 0, 255));
    EXPECT_EQ(rtPixel(*shown, 50, 5), Color4B(0, 0, 255, 255));
    // Baked once: a later tint does not reach the baked picture.
    c->showDesignatingColor(Color3B(0, 0, 0));
    EXPECT_EQ(rtPixel(*drawn(baked), 50, 45), Color4B(128, 0, 0, 255));
}

TEST_F(ColorSpriteTest, NothingToBakeAndMissingPicturesGiveNull) {
    testsupport::LogCapture log;
    ColorSprite* c = ColorSprite::createWithTexture(fixtures::solidTexture(4, 4, Color4B(1, 2, 3, 255)));
    c->setScaleX(0.2f);  // 0.8 wide: no whole pixel
    EXPECT_EQ(c->getCurrentColorSprite(), nullptr);
    EXPECT_TRUE(log.contains("nothing to bake"));
    EXPECT_EQ(ColorSprite::create("missing.png"), nullptr);
    EXPECT_EQ(ColorSprite::create(nullptr), nullptr);
    EXPECT_EQ(ColorSprite::createWithTexture(nullptr), nullptr);
}
