/*
 * Checks that fragment shader sources are matched to the drawing they describe, that uniforms
 * reach that drawing, and that the cache hands programs out by key. Programs are built from source
 * text, given their uniforms and set on a sprite; the pixels drawn are then compared with the
 * formula applied to each texel. A source that is not recognised still yields a program, and a log
 * message tells the difference. The last test bypasses the normal sprite drawing and issues its
 * own triangle strip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"

using namespace eng;
using testsupport::LogCapture;
using fixtures::rtPixel;

namespace {

// Scales red, green and blue by a uniform and passes alpha through. The preprocessor lines and the
// unread varying are part of the test: the source must be recognised in spite of them.
const char* const kTintSource = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec3 colorChange;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;   // declared, never read
void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(t.r * colorChange.r, t.g * colorChange.g, t.b * colorChange.b, t.a);
}
)";

class ShaderProgramTest : public fixtures::EngineTest {
protected:
    // Draws a sprite of random texels unscaled into a target of its size.
    RenderTexture* drawWith(Texture* t, ShaderProgram* program, Color3B color, std::uint8_t opacity) {
        // The target has the texture's size and the sprite sits at its centre, so each pixel shows
        // exactly one texel. With blending disabled, the program's result is stored as it is,
        // alpha included. Uniforms must be set before the call, because the drawing is done when
        // it returns.
        RenderTexture* rt = RenderTexture::create(t->getPixelsWide(), t->getPixelsHigh());
        Sprite* s = Sprite::createWithTexture(t);
        s->setShaderProgram(program);
        s->setColor(color);
        s->setOpacity(opacity);
        s->setBlendFunc(BlendFunc::disable());
        s->setPosition(t->getPixelsWide() / 2.f, t->getPixelsHigh() / 2.f);
        rt->begin();
        rt->visitNode(s);
        rt->end();
        return rt;
    }
    Texture* randomTexture() {
        fixtures::Bytes bytes(17);
        return fixtures::makeTexture(9, 7, [&](int, int) { return bytes.premultiplied(); });
    }
};

}  // namespace

TEST_F(ShaderProgramTest, GreyKeepsAlphaIgnoresVertexColourAndIsWithinOne) {
    Texture* t = randomTexture();
    ShaderProgram* grey = ShaderCache::getInstance().getProgram("ShaderPositionTextureGray");
    ASSERT_NE(grey, nullptr);
    // Red at opacity 90 would change the result if the vertex colour took part: alpha would shrink
    // to 90 / 255 of the texel's, but it is expected unchanged.
    RenderTexture* rt = drawWith(t, grey, Color3B(255, 0, 0), 90);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Color4B in = fixtures::texelAt(*t, x, 6 - y);
            const Color4B out = rtPixel(*rt, x, y);
            // The usual luma weights, which add up to 1. A texel of (100, 200, 50) gives 29.9 +
            // 117.4 + 5.7 = 153 in all three channels.
            const double g = 0.299 * in.r + 0.587 * in.g + 0.114 * in.b;
            EXPECT_NEAR(out.r, g, 1.0);
            EXPECT_EQ(out.r, out.g);
            EXPECT_EQ(out.r, out.b);
            EXPECT_EQ(out.a, in.a);
        }
}

TEST_F(ShaderProgramTest, ColourChangeMultipliesChannelsAndKeepsAlpha) {
    ShaderProgram* tint = ShaderProgram::createWithSources(ShaderProgram::kPositionTextureColorVert, kTintSource);
    ASSERT_NE(tint, nullptr);
    // In OpenGL, attribute locations take effect at the next link, so they are bound first and the
    // uniform is looked up after linking.
    tint->bindAttribLocation("a_position", 0);
    tint->bindAttribLocation("a_color", 1);
    tint->bindAttribLocation("a_texCoord", 2);
    ASSERT_TRUE(tint->link());
    tint->updateUniforms();
    const int location = tint->getUniformLocation("colorChange");
    ASSERT_GE(location, 0);
    // A name the program does not have gives -1, which is why the real location is checked to be
    // at least 0.
    EXPECT_EQ(tint->getUniformLocation("nothing"), -1);
    Texture* t = randomTexture();
    const float c[3] = {200 / 255.f, 100 / 255.f, 30 / 255.f};
    tint->setUniform3f(location, c[0], c[1], c[2]);
    // Colour and opacity play no part while the tint shows.
    RenderTexture* rt = drawWith(t, tint, Color3B(0, 255, 0), 10);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const Color4B in = fixtures::texelAt(*t, x, 6 - y);
            const Color4B out = rtPixel(*rt, x, y);
            // The tolerance of 1 leaves the rounding open: a red of 100 gives 100 * 200 / 255 =
            // 78.4, so 78 and 79 both pass.
            EXPECT_NEAR(out.r, in.r * c[0], 1.0);
            EXPECT_NEAR(out.g, in.g * c[1], 1.0);
            EXPECT_NEAR(out.b, in.b * c[2], 1.0);
            EXPECT_EQ(out.a, in.a);
        }
    // White shows the picture itself, black a black picture with its alpha.
    tint->setUniform3f(location, 1, 1, 1);
    RenderTexture* white = drawWith(t, tint, Color3B::white(), 255);
    // The uniform belongs to the program, not to the sprite. The white target is already drawn, so
    // changing the value now affects only the next one.
    tint->setUniform3f(location, 0, 0, 0);
    RenderTexture* black = drawWith(t, tint, Color3B::white(), 255);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(rtPixel(*white, x, y), fixtures::texelAt(*t, x, 6 - y));
            EXPECT_EQ(rtPixel(*black, x, y), Color4B(0, 0, 0, fixtures::texelAt(*t, x, 6 - y).a));
        }
}

TEST_F(ShaderProgramTest, FragmentSourcesMapToTheirFunctions) {
    const std::string head =
        "uniform sampler2D u_texture; uniform vec3 tint; varying vec2 v_texCoord; varying vec4 v_fragmentColor;\n";
    struct Case {
        const char* what;
        std::string body;
        bool understood;
        Color4B expect;  // for the texel (200, 100, 50, 200), tint (0.5, 1, 0), vertex colour white
    };
    // The tint cases state one function in different ways and must give one result: 200 * 0.5 =
    // 100, 100 * 1 = 100, 50 * 0 = 0, with alpha 200 kept. The last two sources are not
    // recognised; they are drawn as the plain texel under a white vertex colour, so their expected
    // pixel ignores both the formula and the tint.
    const Case cases[] = {
        {"tint by channel, products swapped",
         "void main() { gl_FragColor = vec4(tint.x * texture2D(u_texture, v_texCoord).r,"
         " texture2D(u_texture, v_texCoord).g * tint.y, texture2D(u_texture, v_texCoord).b * tint.z,"
         " texture2D(u_texture, v_texCoord).a); }",
         true, {100, 100, 0, 200}},
        {"tint by vector", "void main() { vec4 c = texture2D(u_texture, v_texCoord); gl_FragColor = vec4(c.rgb * tint, c.a); }",
         true, {100, 100, 0, 200}},
        {"standard", "void main() { gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord); }", true,
         {200, 100, 50, 200}},
        {"texture only", "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }", true,
         {200, 100, 50, 200}},
        {"unknown", "void main() { gl_FragColor = vec4(1.0) - texture2D(u_texture, v_texCoord); }", false,
         {200, 100, 50, 200}},
        {"alpha from elsewhere",
         "void main() { vec4 c = texture2D(u_texture, v_texCoord); gl_FragColor = vec4(c.rgb * tint, 1.0); }", false,
         {200, 100, 50, 200}},
    };
    Texture* t = fixtures::solidTexture(2, 2, Color4B(200, 100, 50, 200));
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier source out of this check.
        LogCapture log;
        ShaderProgram* p = ShaderProgram::createWithSources(ShaderProgram::kPositionTextureColorVert, head + c.body);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(log.contains("not understood"), !c.understood) << c.what;
        p->setUniform3f(p->getUniformLocation("tint"), 0.5f, 1.f, 0.f);
        RenderTexture* rt = drawWith(t, p, Color3B::white(), 255);
        EXPECT_EQ(rtPixel(*rt, 0, 0), c.expect) << c.what;
    }
    LogCapture log;
    // An empty vertex source is refused outright with null, unlike an unrecognised fragment
    // source, which still gives a program.
    EXPECT_EQ(ShaderProgram::createWithSources("", kTintSource), nullptr);
    EXPECT_TRUE(log.contains("empty"));
}

TEST_F(ShaderProgramTest, CacheKeepsProgramsByKeyAndReloadKeepsOthers) {
    ShaderCache& cache = ShaderCache::getInstance();
    ASSERT_NE(cache.getProgram(ShaderCache::kPositionTextureColor), nullptr);
    EXPECT_TRUE(cache.getProgram(ShaderCache::kPositionTextureColor)->isStandard());
    EXPECT_EQ(cache.getProgram("missing"), nullptr);
    ShaderProgram* p = ShaderProgram::createWithSources(ShaderProgram::kPositionTextureColorVert, kTintSource);
    cache.addProgram(p, "tint");
    EXPECT_EQ(cache.getProgram("tint"), p);
    // Reloading the defaults must leave programs added under other keys in place, as the same
    // object, while the built-in keys still resolve.
    cache.reloadDefaultShaders();
    EXPECT_EQ(cache.getProgram("tint"), p);
    EXPECT_NE(cache.getProgram(ShaderCache::kPositionTextureGray), nullptr);
}

namespace {

// A sprite with its own draw: its quad, blend function, program and texture,
// counted as one draw call.
class OwnDrawSprite : public Sprite {
public:
    // The sprite is autoreleased, so the caller does not own it; adding it to a scene keeps it
    // alive.
    static OwnDrawSprite* create(Texture* t, ShaderProgram* program) {
        auto* s = new OwnDrawSprite();
        s->initWithTexture(t);
        s->setShaderProgram(program);
        s->autorelease();
        return s;
    }
    // The program is made current before its uniforms are set, and the uniforms are set before the
    // strip is drawn. The tint (0, 1, 0) lets only green through.
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override {
        ShaderProgram* tint = getShaderProgram();
        tint->use();
        tint->setUniformsForBuiltins();
        tint->setUniform3f(tint->getUniformLocation("colorChange"), 0.f, 1.f, 0.f);
        const TexturedQuad quad = getQuad();
        // In a strip, each vertex after the second forms a triangle with the two before it. This
        // zigzag order gives tl-bl-tr and bl-tr-br, which together fill the quad.
        const TexturedVertex strip[4] = {quad.tl, quad.bl, quad.tr, quad.br};
        ctx.drawTriangleStrip(strip, 4, nodeToWorld, getTexture(), tint, getBlendFunc());
        // This draw reports its own call. The test expects 2 for the frame: this one and the plain
        // sprite's.
        Director::getInstance().addDrawCalls(1);
    }
};

}  // namespace

TEST_F(ShaderProgramTest, OwnDrawOfASpriteDrawsItsQuadAndCountsOneCall) {
    ShaderProgram* tint = ShaderProgram::createWithSources(ShaderProgram::kPositionTextureColorVert, kTintSource);
    Texture* t = fixtures::solidTexture(4, 4, Color4B(200, 100, 50, 255));
    Scene* scene = Scene::create();
    OwnDrawSprite* own = OwnDrawSprite::create(t, tint);
    own->setPosition(2, 2);
    scene->addChild(own);
    Sprite* plain = Sprite::createWithTexture(t);
    plain->setPosition(10, 2);
    scene->addChild(plain);
    Director& d = Director::getInstance();
    d.getView().setFrameSize(Size(16, 4));
    d.runWithScene(scene);
    d.tick(1.f / 60.f);
    EXPECT_EQ(d.getDrawCalls(), 2u);

    RenderTexture* rt = RenderTexture::create(4, 4);
    rt->begin();
    rt->visitNode(own);
    rt->end();
    // Texel (200, 100, 50) times the tint (0, 1, 0) leaves (0, 100, 0), so the overridden draw was
    // used for the render texture as well.
    EXPECT_EQ(rtPixel(*rt, 1, 1), Color4B(0, 100, 0, 255));
}
