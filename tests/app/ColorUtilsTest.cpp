/*
 * Checks the grey switch for sprites both by the shader program that is set and by the pixel that
 * comes out. The drawn helper renders a 1 x 1 sprite into a 1 x 1 target and reads the colour
 * back. A second test covers a null node and a plain node, where only log lines are expected. The
 * director is reset around each test, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "app/ColorUtils.h"
#include "engine/director/Director.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"

namespace {

class ColorUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::getInstance().reset(); }
    void TearDown() override { eng::Director::getInstance().reset(); }
};

// One opaque pixel of a colour, drawn by the sprite into a 1 x 1 target.
eng::Color4B drawn(eng::Sprite* sprite) {
    eng::RenderTexture* rt = eng::RenderTexture::create(1, 1);
    sprite->setPosition(0.5f, 0.5f);
    // Cleared to zero alpha, so a sprite that was not drawn cannot pass the check for an opaque
    // pixel.
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(sprite);
    rt->end();
    const std::uint8_t* p = rt->getTexture()->rowAt(0);
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(ColorUtilsTest, GreySwitchesTheSpritesProgramBothWays) {
    eng::Texture* texture = eng::Texture::createWithSize(1, 1);
    std::uint8_t* px = texture->getPixels();
    // Three different channel values, so that a wrong weight or swapped channels change the grey.
    px[0] = 200, px[1] = 100, px[2] = 50, px[3] = 255;
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    // The tint is not applied while grey.
    sprite->setColor(eng::Color3B(0, 255, 0));

    ColorUtils::AddColorGray(sprite);
    auto& cache = eng::ShaderCache::getInstance();
    EXPECT_EQ(sprite->getShaderProgram(), cache.getProgram(eng::ShaderCache::kPositionTextureGray));
    // 59.8 + 58.7 + 5.7 = 124.2, and adding 0.5 before the cast rounds it to 124. The checks allow
    // one step either way for the shader's own rounding.
    const int grey = static_cast<int>(0.299 * 200 + 0.587 * 100 + 0.114 * 50 + 0.5);
    const eng::Color4B g = drawn(sprite);
    EXPECT_NEAR(g.r, grey, 1);
    EXPECT_NEAR(g.g, grey, 1);
    EXPECT_NEAR(g.b, grey, 1);
    EXPECT_EQ(g.a, 255);

    ColorUtils::RemoveColorGray(sprite);
    EXPECT_EQ(sprite->getShaderProgram(), cache.getProgram(eng::ShaderCache::kPositionTextureColor));
    const eng::Color4B c = drawn(sprite);
    // The green tint is back: red and blue are multiplied by 0, and green keeps its 100.
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 100);
    EXPECT_EQ(c.b, 0);
}

TEST_F(ColorUtilsTest, NodesWithoutAProgramAreLeftAloneWithALogLine) {
    testsupport::LogCapture log;
    ColorUtils::AddColorGray(nullptr);
    eng::Node* node = eng::Node::create();
    ColorUtils::AddColorGray(node);
    ColorUtils::RemoveColorGray(node);
    // One line for each of the three calls: the null node, then adding and removing on the plain
    // node.
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
