/*
 * Draws particle systems into a 32 x 32 offscreen target and reads pixels back to check size,
 * blending, a missing texture and the number of draw calls. Emitter files are put together from
 * field maps on top of the fixture's still() set, and time has to be advanced before a drawing can
 * show a particle.
 */
#include "ParticleFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/textures/Texture.h"

using namespace eng;
using fixtures::rtPixel;

class ParticleDrawTest : public ParticleTest {
protected:
    // One still particle of size 8 in the middle of a 32 x 32 target.
    Fields one(const Fields& changes) const {
        // The caller's changes are laid over these values and win. One particle at most, living 10
        // s, is sure to be there still after the 0.2 s step the tests use; without green and blue
        // it is pure red.
        return with(still(), with({{"positionType", "2"}, {"maxParticles", "1"}, {"particleLifespan", "10"}, {"emissionRate", "100"},
                                   {"startColorGreen", "0"}, {"startColorBlue", "0"}, {"finishColorGreen", "0"},
                                   {"finishColorBlue", "0"}},
                                  changes));
    }
    Color4B drawAt(ParticleSystem* ps, int x, int y, Color4B background = Color4B(0, 0, 0, 0)) {
        RenderTexture* rt = RenderTexture::create(32, 32);
        rt->begin();
        // Clearing inside begin and end gives the blend a known colour to work on.
        rt->clear(background);
        rt->visitNode(ps);
        rt->end();
        return rtPixel(*rt, x, y);
    }
};

TEST_F(ParticleDrawTest, EachParticleIsATexturedSquareOfItsSize) {
    ParticleSystem* ps = emitter(one({}));
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    ps->setPosition(16, 16);
    EXPECT_EQ(drawAt(ps, 16, 16), Color4B(0, 0, 0, 0));  // nothing born yet
    ticks(1, 0.2f);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    EXPECT_EQ(drawAt(ps, 16, 16), Color4B(255, 0, 0, 255));
    // A square of size 8 around (16, 16) reaches from 12 to 20, so (13, 19) is inside while x 10
    // and y 21 are outside. At scale 2 it reaches from 8 to 24 and takes in x 10.
    EXPECT_EQ(drawAt(ps, 13, 19), Color4B(255, 0, 0, 255));
    EXPECT_EQ(drawAt(ps, 10, 16), Color4B(0, 0, 0, 0));
    EXPECT_EQ(drawAt(ps, 16, 21), Color4B(0, 0, 0, 0));
    // The node's scale reaches the particles.
    ps->setScale(2.f);
    EXPECT_EQ(drawAt(ps, 10, 16), Color4B(255, 0, 0, 255));
}

TEST_F(ParticleDrawTest, BlendFactorsComeFromTheFile) {
    const Color4B grey(100, 100, 100, 255);
    const struct {
        const char* src;
        const char* dst;
        Color4B expected;  // a half-transparent red particle over grey
    } cases[] = {
        {"770", "771", Color4B(178, 50, 50, 255)},  // over
        {"770", "1", Color4B(228, 100, 100, 255)},  // added
        {"1", "0", Color4B(128, 0, 0, 128)},        // replaces
    };
    // A new file name for each case, because a parsed file is cached by name and would bring back
    // the earlier factors.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.src) + "/" + c.dst);
        ParticleSystem* ps = emitter(one({{"blendFuncSource", c.src},
                                          {"blendFuncDestination", c.dst},
                                          {"startColorAlpha", "0.5"},
                                          {"finishColorAlpha", "0.5"}}),
                                     "blend" + std::to_string(n++) + ".plist");
        ASSERT_NE(ps, nullptr);
        ps->setPosition(16, 16);
        ticks(1, 0.2f);
        const Color4B got = drawAt(ps, 16, 16, grey);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.a, c.expected.a, 1);
        ps->removeFromParent();
    }

    // Unknown factors: the usual blend, and a word in the log.
    log_.lines.clear();
    ParticleSystem* odd = emitter(one({{"blendFuncSource", "12345"}, {"blendFuncDestination", "771"}}), "odd.plist");
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(logged("blend"));
    EXPECT_EQ(odd->getBlendFunc(), BlendFunc::alphaPremultiplied());
    odd->setBlendFunc(BlendFunc::disable());
    EXPECT_EQ(odd->getBlendFunc(), BlendFunc::disable());

    // Factors no integer can hold must not be converted blindly.
    int wildIndex = 0;
    // One value is beyond any integer type, one is negative and one is an ordinary integer that is
    // no blend factor. All three must end at the same default.
    for (const char* wild : {"1e30", "-5", "70000"}) {
        ParticleSystem* ps = emitter(one({{"blendFuncSource", wild}, {"blendFuncDestination", wild}}),
                                     "wild" + std::to_string(wildIndex++) + ".plist");
        ASSERT_NE(ps, nullptr) << wild;
        EXPECT_EQ(ps->getBlendFunc(), BlendFunc::alphaPremultiplied()) << wild;
    }
}

TEST_F(ParticleDrawTest, WithoutAPictureNothingIsDrawn) {
    ParticleSystem* ps = emitter(one({{"textureFileName", "\"\""}}));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTexture(), nullptr);
    ps->setPosition(16, 16);
    ticks(1, 0.2f);
    // The particle exists and is counted, so the empty pixel comes from the missing texture and
    // not from an idle emitter.
    EXPECT_EQ(ps->getParticleCount(), 1u);
    EXPECT_EQ(drawAt(ps, 16, 16), Color4B(0, 0, 0, 0));
}

TEST_F(ParticleDrawTest, OneDrawCallForTheWholeSystem) {
    ParticleSystem* ps = emitter(with(still(), {{"maxParticles", "20"}}));
    ASSERT_NE(ps, nullptr);
    ticks(60);
    ASSERT_GT(ps->getParticleCount(), 5u);
    // The counter is cleared after the ticks, so it covers only the drawing below. With more than
    // five particles alive, a count of 1 means they were drawn together.
    Director::getInstance().resetDrawCalls();
    drawAt(ps, 0, 0);
    EXPECT_EQ(Director::getInstance().getDrawCalls(), 1u);
}
