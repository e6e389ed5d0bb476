/*
 * Checks how pictures become textures and how the texture cache finds, keeps and drops them.
 * Pictures come either straight from memory or from files written into a temporary directory,
 * which the cache reaches by full path or through the search paths. Texels are then read back and
 * compared with exact colours, so the expected values rest on alpha already being multiplied in.
 * The cache is one shared instance, and the entry counts expected here assume that each test
 * starts with it empty.
 */
#include <gtest/gtest.h>

#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using testsupport::LogCapture;
using fixtures::texelAt;

namespace {
class TextureTest : public fixtures::EngineTest {
protected:
    testsupport::TempDir dir;
    // Passes false so the picture is stored with straight alpha. A failed ASSERT in a helper
    // returns from the helper alone, so the calling test would run on without its file.
    void writePicture(const std::string& name, Color4B c, int w = 2, int h = 2) {
        ASSERT_TRUE(fixtures::makeImage(w, h, [c](int, int) { return c; }, false)->saveToFile(dir.file(name)));
    }
};
}  // namespace

TEST_F(TextureTest, StraightAlphaIsPremultipliedRoundingToNearest) {
    struct Case {
        Color4B straight, premultiplied;
    };
    // Each colour channel becomes channel * alpha / 255, rounded to nearest, and alpha stays as it
    // is. The last row tells rounding from truncation: 2 * 127 / 255 is 0.996 and gives 1, while 1
    // * 127 / 255 is 0.498 and gives 0.
    const Case cases[] = {
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
        {{255, 128, 3, 0}, {0, 0, 0, 0}},
        {{17, 230, 99, 255}, {17, 230, 99, 255}},
        {{255, 1, 2, 127}, {127, 0, 1, 127}},
    };
    for (const Case& c : cases) {
        Texture* t = Texture::createWithImage(fixtures::makeImage(1, 1, [&](int, int) { return c.straight; }, false));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(texelAt(*t, 0, 0), c.premultiplied) << c.straight;
    }
    // Pictures that are already premultiplied are taken as they are.
    Texture* t = Texture::createWithImage(fixtures::makeImage(1, 1, [](int, int) { return Color4B(9, 8, 7, 10); }));
    // A second multiplication would show here, since 9 * 10 / 255 is about 0.35 and would round to
    // 0.
    EXPECT_EQ(texelAt(*t, 0, 0), Color4B(9, 8, 7, 10));
}

TEST_F(TextureTest, JpegTexturesAreOpaqueAndSizesAreReported) {
    writePicture("photo.jpg", Color4B(10, 200, 30, 255), 6, 3);
    Texture* t = TextureCache::getInstance().addImage(dir.file("photo.jpg"));
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->hasAlpha());
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    EXPECT_EQ(t->getContentSize(), Size(6, 3));
    // Checks alpha and not colour, because JPEG is lossy and may shift the colour values.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(texelAt(*t, x, 1).a, 255);
}

TEST_F(TextureTest, ParametersAreKept) {
    Texture* t = fixtures::solidTexture(2, 2, Color4B(1, 2, 3, 4));
    EXPECT_EQ(t->getTexParameters().magFilter, TexFilter::LINEAR);
    t->setAliasTexParameters();
    EXPECT_EQ(t->getTexParameters().minFilter, TexFilter::NEAREST);
    // The levels are made first, so the mipmap filter set next has something to sample.
    t->generateMipmap();
    t->setTexParameters({TexFilter::LINEAR_MIPMAP_LINEAR, TexFilter::LINEAR, TexWrap::CLAMP_TO_EDGE, TexWrap::REPEAT});
    EXPECT_TRUE(t->hasMipmaps());
    EXPECT_EQ(t->getTexParameters().minFilter, TexFilter::LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(t->getTexParameters().wrapT, TexWrap::REPEAT);
    LogCapture log;
    EXPECT_EQ(Texture::createWithSize(0, 4), nullptr);
    EXPECT_EQ(Texture::createWithImage(nullptr), nullptr);
    // Each refused creation logs one line: one for the zero width, one for the null image.
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(TextureTest, CacheFindsFilesThroughSearchPathsAndKeysByFullPath) {
    writePicture("a.png", Color4B(255, 0, 0, 255));
    FileUtils::getInstance().setSearchPaths({dir.path()});
    TextureCache& cache = TextureCache::getInstance();
    Texture* a = cache.addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.addImage("a.png"), a);
    // The short name resolves through the search path to this same full path, so both spellings
    // meet in a single entry.
    EXPECT_EQ(cache.addImage(dir.file("a.png")), a);
    EXPECT_EQ(cache.textureForKey("a.png"), a);
    EXPECT_EQ(cache.textureForKey(dir.file("a.png")), a);
    EXPECT_EQ(cache.size(), 1u);

    LogCapture log;
    EXPECT_EQ(cache.addImage("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
    // A failed load leaves no entry behind, not even an empty one.
    EXPECT_EQ(cache.textureForKey("missing.png"), nullptr);

    cache.removeTextureForKey("a.png");
    EXPECT_EQ(cache.textureForKey("a.png"), nullptr);
}

TEST_F(TextureTest, CacheHoldsPicturesUnderKeys) {
    TextureCache& cache = TextureCache::getInstance();
    Image* image = fixtures::makeImage(3, 3, [](int, int) { return Color4B(1, 1, 1, 1); });
    Texture* t = cache.addImage(image, "_K_SHOT");
    ASSERT_NE(t, nullptr);
    // A key already in use returns the texture stored under it instead of making another.
    EXPECT_EQ(cache.addImage(image, "_K_SHOT"), t);
    EXPECT_EQ(cache.textureForKey("_K_SHOT"), t);
    cache.removeTexture(t);
    EXPECT_EQ(cache.textureForKey("_K_SHOT"), nullptr);
    LogCapture log;
    EXPECT_EQ(cache.addImage(image, ""), nullptr);
    EXPECT_EQ(cache.addImage(nullptr, "other"), nullptr);
    // The removal above had emptied the cache, so zero also shows that the two refused calls
    // stored nothing.
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextureTest, PurgeKeepsTexturesThatAreStillHeld) {
    writePicture("held.png", Color4B(1, 2, 3, 255));
    writePicture("loose.png", Color4B(4, 5, 6, 255));
    writePicture("kept.png", Color4B(7, 8, 9, 255));
    FileUtils::getInstance().setSearchPaths({dir.path()});
    TextureCache& cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("held.png");
    ASSERT_NE(sprite, nullptr);
    cache.addImage("loose.png");
    Texture* kept = cache.addImage("kept.png");
    // Stands for an owner outside the scene tree: this extra reference is what lets the texture
    // survive the purge.
    kept->retain();
    ASSERT_EQ(cache.size(), 3u);
    cache.removeUnusedTextures();
    // Of the three, loose.png has no holder but the cache, so it alone goes.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_NE(cache.textureForKey("held.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("loose.png"), nullptr);
    EXPECT_EQ(cache.textureForKey("kept.png"), kept);
    // Removed from the cache, a held texture stays usable.
    cache.removeAllTextures();
    EXPECT_EQ(texelAt(*sprite->getTexture(), 0, 0), Color4B(1, 2, 3, 255));
    EXPECT_EQ(texelAt(*kept, 1, 1), Color4B(7, 8, 9, 255));
    // Balances the retain above, now that the cache has let go as well.
    kept->release();
}
