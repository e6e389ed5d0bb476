/*
 * Checks drawing into a RenderTexture, reading it back and saving it. Drawing goes through
 * begin(), visitNode() and end(), in that order, and pixels are then read with rtPixel, whose y
 * points up, or through newImage(), whose rows run from the top down. Much of the file depends on
 * keeping these two directions apart. Sprites are centred so that their edges fall on whole
 * pixels, which makes exact colours predictable. Images from newImage() belong to the test and are
 * released by it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using testsupport::LogCapture;
using fixtures::rtPixel;

namespace {

// Supplies the test picture, two opaque colours and a helper for one complete drawing pass. The
// picture's rows differ in colour so that a vertical flip shows.
class RenderTextureTest : public fixtures::EngineTest {
protected:
    // Top row red, bottom row blue, as a picture (row 0 on top).
    Texture* topRedBottomBlue() {
        return fixtures::makeTexture(2, 2, [](int, int y) {
            return y == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
        });
    }
    // Nothing is cleared first, so the node is blended over what the texture already holds.
    void draw(RenderTexture* rt, Node* node) {
        rt->begin();
        rt->visitNode(node);
        rt->end();
    }
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
};

}  // namespace

TEST_F(RenderTextureTest, NonPositiveSizesGiveNullAndALogLine) {
    // The first element is written as std::pair because the list takes its type from it; the bare
    // braces after it could not supply one.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {0, 0}, {-3, 5}}) {
        // A fresh capture for each size, so a line logged for an earlier size cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(RenderTexture::create(w, h), nullptr);
        EXPECT_TRUE(log.contains("RenderTexture: size")) << w << " x " << h;
    }
}

TEST_F(RenderTextureTest, OwnSpriteIsUprightAndANewSpriteOfItsTextureIsUpsideDown) {
    RenderTexture* a = RenderTexture::create(2, 2);
    Sprite* picture = Sprite::createWithTexture(topRedBottomBlue());
    // The 2 x 2 picture is centred at (1, 1), so it covers the 2 x 2 target exactly, texel on
    // pixel.
    picture->setPosition(1, 1);
    draw(a, picture);
    // y up: the picture's top lands on the upper row, row 1.
    EXPECT_EQ(rtPixel(*a, 0, 1), red);
    EXPECT_EQ(rtPixel(*a, 0, 0), blue);

    // The read-back is top-down, so it reads like the picture.
    Image* image = a->newImage();
    EXPECT_EQ(fixtures::pixelAt(*image, 1, 0), red);
    EXPECT_EQ(fixtures::pixelAt(*image, 1, 1), blue);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    image->release();

    struct Case {
        const char* what;
        Sprite* sprite;
        Color4B upperRow;
    };
    Sprite* own = a->getSprite();
    // The texture holds its rows from the bottom up, while a plain sprite shows the first row on
    // top. So blue comes out on the upper row unless the sprite is flipped, as the next one is.
    Sprite* fresh = Sprite::createWithTexture(a->getTexture());
    Sprite* flipped = Sprite::createWithTexture(a->getTexture());
    flipped->setFlipY(true);
    for (const Case& c : {Case{"own sprite", own, red}, Case{"new sprite", fresh, blue},
                          Case{"new sprite flipped in y", flipped, red}}) {
        RenderTexture* b = RenderTexture::create(2, 2);
        // The render texture as a node centres its sprite; plain sprites centre by anchor.
        if (c.sprite == own) {
            a->setPosition(1, 1);
            draw(b, a);
        } else {
            c.sprite->setPosition(1, 1);
            draw(b, c.sprite);
        }
        EXPECT_EQ(rtPixel(*b, 0, 1), c.upperRow) << c.what;
    }
}

TEST_F(RenderTextureTest, ClearAndBeginWithClearStoreTheColourAsGiven) {
    RenderTexture* rt = RenderTexture::create(3, 2);
    rt->clear(1.f, 0.5f, 0.f, 0.25f);
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128, and 0.25 gives
    // 63.75, stored as 64. Red stays 255 although alpha is 64, so the colour is not multiplied by
    // alpha.
    EXPECT_EQ(rtPixel(*rt, 2, 1), Color4B(255, 128, 0, 64));
    rt->beginWithClear(0, 0, 0, 0);
    EXPECT_TRUE(rt->isBegun());
    rt->end();
    EXPECT_FALSE(rt->isBegun());
    EXPECT_EQ(rtPixel(*rt, 0, 0), Color4B(0, 0, 0, 0));
}

// A clear while begun is put off until the draws reach its rows, yet
// whatever looks at the pixels sees it: before any draw, beside a copy of
// a whole row, beside a draw over part of the rows, and in a picture.
TEST_F(RenderTextureTest, AClearWhileBegunIsSeenWhereverThePixelsAreRead) {
    const Color4B grey(10, 20, 30, 40);
    RenderTexture* rt = RenderTexture::create(4, 3);
    // Red is stored before begin(), so a reading that missed the pending grey clear would show
    // red.
    rt->clear(red);
    rt->begin();
    rt->clear(grey);
    EXPECT_EQ(rtPixel(*rt, 3, 2), grey);

    rt->clear(red);
    Sprite* row = Sprite::createWithTexture(fixtures::solidTexture(4, 1, blue));
    row->setBlendFunc(BlendFunc::disable());
    // The sprite is 4 x 1 and centred at y = 0.5, so it covers the whole of row 0 and nothing
    // else. Rows 1 and 2 must still show the red clear.
    row->setPosition(2, 0.5f);
    rt->visitNode(row);
    EXPECT_EQ(rtPixel(*rt, 0, 0), blue);
    EXPECT_EQ(rtPixel(*rt, 3, 0), blue);
    EXPECT_EQ(rtPixel(*rt, 0, 1), red);
    EXPECT_EQ(rtPixel(*rt, 3, 2), red);

    rt->clear(grey);
    Sprite* left = Sprite::createWithTexture(fixtures::solidTexture(2, 3, Color4B(0, 0, 0, 0)));
    left->setBlendFunc(BlendFunc::disable());
    // Covers columns 0 and 1 in all three rows. With blending disabled its transparent texels
    // replace the grey, while column 2 keeps it.
    left->setPosition(1, 1.5f);
    rt->visitNode(left);
    EXPECT_EQ(rtPixel(*rt, 1, 1), Color4B(0, 0, 0, 0));
    EXPECT_EQ(rtPixel(*rt, 2, 1), grey);

    rt->clear(blue);
    // Taken before end(), so the picture itself has to include the pending blue clear in all 12
    // pixels.
    Image* image = rt->newImage();
    const std::uint8_t* d = image->getData();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Color4B(d[i * 4], d[i * 4 + 1], d[i * 4 + 2], d[i * 4 + 3]), blue) << i;
    image->release();
    rt->end();
}

TEST_F(RenderTextureTest, VisitUsesTheNodesOwnTransformAndSkipsHiddenNodes) {
    Texture* white = fixtures::solidTexture(1, 1, Color4B(255, 255, 255, 255));
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    Sprite* shown = Sprite::createWithTexture(white);
    shown->setPosition(2.5f, 1.5f);
    Sprite* child = Sprite::createWithTexture(white);
    // The parent's space starts at the sprite's lower left corner, (2, 1), so the child's centre
    // is at (3.5, 1.5), in pixel (3, 1). The hidden child would land in pixel (0, 1).
    child->setPosition(1.5f, 0.5f);  // one pixel right of its parent, in the parent's space
    Sprite* hiddenChild = Sprite::createWithTexture(white);
    hiddenChild->setPosition(-1.5f, 0.5f);
    hiddenChild->setVisible(false);
    shown->addChild(child);
    shown->addChild(hiddenChild);
    parent->addChild(shown);

    RenderTexture* rt = RenderTexture::create(5, 3);
    draw(rt, shown);
    EXPECT_EQ(rtPixel(*rt, 2, 1).a, 255);  // the sprite, ignoring the parent at (100, 100)
    EXPECT_EQ(rtPixel(*rt, 3, 1).a, 255);  // its child
    EXPECT_EQ(rtPixel(*rt, 0, 1).a, 0);    // hidden child
    int covered = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) covered += rtPixel(*rt, x, y).a != 0;
    // Exactly the sprite and its visible child, so a stray pixel anywhere else fails too.
    EXPECT_EQ(covered, 2);

    shown->setVisible(false);
    // Wipes the earlier drawing; without this the old pixel would still be there and the hidden
    // node would seem to be drawn.
    rt->clear(Color4B());
    draw(rt, shown);
    EXPECT_EQ(rtPixel(*rt, 2, 1).a, 0);
}

TEST_F(RenderTextureTest, VisitOutsideBeginDrawsNothingAndLogs) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    Sprite* s = Sprite::createWithTexture(fixtures::solidTexture(2, 2, red));
    s->setPosition(1, 1);
    LogCapture log;
    rt->visitNode(s);
    EXPECT_TRUE(log.contains("outside begin"));
    EXPECT_EQ(rtPixel(*rt, 0, 0), Color4B());
}

TEST_F(RenderTextureTest, TextureOutlivesTheRenderTexture) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    rt->clear(Color4B(10, 20, 30, 40));
    Sprite* keeper = Sprite::createWithTexture(rt->getTexture());
    // Takes a reference of the test's own, so the sprite survives the reset below, which drains
    // the pool. The sprite then has to keep the texture alive; the release() at the end balances
    // this.
    keeper->retain();
    Director::getInstance().reset();  // drains the pool: the render texture is gone
    ASSERT_NE(keeper->getTexture(), nullptr);
    EXPECT_EQ(fixtures::texelAt(*keeper->getTexture(), 1, 1), Color4B(10, 20, 30, 40));
    keeper->release();
}

TEST_F(RenderTextureTest, SavesPngThatReloadsExactlyAndJpegThatReloadsClose) {
    testsupport::TempDir dir;
    RenderTexture* rt = RenderTexture::create(7, 5);
    fixtures::Bytes bytes(5);
    Texture* t = fixtures::makeTexture(7, 5, [&](int, int) { return bytes.premultiplied(); });
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(3.5f, 2.5f);
    // Blending is off so that the texels are copied as they are, translucent ones included.
    s->setBlendFunc(BlendFunc::disable());
    draw(rt, s);

    Image* back = rt->newImage();
    ASSERT_TRUE(rt->saveToFile(dir.file("shot.png")));
    Image* png = Image::createWithFile(dir.file("shot.png"));
    ASSERT_NE(png, nullptr);
    // Equal lengths are required before memcmp, which reads that many bytes from both.
    ASSERT_EQ(png->getDataLen(), back->getDataLen());
    EXPECT_EQ(std::memcmp(png->getData(), back->getData(), back->getDataLen()), 0);

    rt->clear(0.2f, 0.4f, 0.6f, 1.f);
    ASSERT_TRUE(rt->saveToFile(dir.file("shot.jpg")));
    Image* jpg = Image::createWithFile(dir.file("shot.jpg"));
    ASSERT_NE(jpg, nullptr);
    EXPECT_FALSE(jpg->hasAlpha());
    EXPECT_EQ(jpg->getWidth(), 7);
    const Color4B c = fixtures::pixelAt(*jpg, 3, 2);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. JPEG is lossy, so a difference of 3 is allowed;
    // it also stores no alpha, which is why the picture reloads as opaque.
    EXPECT_NEAR(c.r, 51, 3);
    EXPECT_NEAR(c.g, 102, 3);
    EXPECT_NEAR(c.b, 153, 3);
    EXPECT_EQ(c.a, 255);

    LogCapture log;
    // Saving has to fail both for the .bmp name and for a folder that does not exist.
    EXPECT_FALSE(rt->saveToFile(dir.file("shot.bmp")));
    EXPECT_FALSE(rt->saveToFile(dir.file("missing/folder/shot.png")));
    EXPECT_FALSE(log.lines.empty());
    back->release();
}

// Repeated stamps of one brush at one place: the rounding of
// (s * fs + d * fd + 127) / 255 decides where alpha settles.
TEST_F(RenderTextureTest, RepeatedStampsSettleAtTheFixedPoints) {
    struct Case {
        const char* what;
        BlendFunc blend;
        std::uint8_t opacity;
        std::uint8_t texelAlpha;
        bool startOpaque;
        std::uint8_t settle;
    };
    const BlendFunc erase{BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA};
    // Erasing at opacity 12 keeps 243/255 of the alpha: 11 becomes (11 * 243 + 127) / 255 = 10,
    // and 10 stays 10. At opacity 11, with 244, 11 already maps to itself. Painting at 64 stops at
    // 254, since (64 * 255 + 254 * 191 + 127) / 255 is 254 again; at 128 the same sum gives 255.
    const Case cases[] = {
        {"paint at opacity 64", BlendFunc::alphaPremultiplied(), 64, 255, false, 254},
        {"paint at opacity 128", BlendFunc::alphaPremultiplied(), 128, 255, false, 255},
        {"paint with texel alpha 64", BlendFunc::alphaPremultiplied(), 255, 64, false, 254},
        {"erase at opacity 12", erase, 12, 255, true, 10},
        {"erase at opacity 11", erase, 11, 255, true, 11},
        {"erase with texel alpha 12", erase, 255, 12, true, 10},
    };
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(8, 8);
        if (c.startOpaque) rt->clear(1, 1, 1, 1);
        const std::uint8_t a = c.texelAlpha;
        // White multiplied by its alpha, the form the premultiplied blend expects.
        Sprite* brush = Sprite::createWithTexture(fixtures::solidTexture(4, 4, Color4B(a, a, a, a)));
        brush->setOpacity(c.opacity);
        brush->setBlendFunc(c.blend);
        // The 4 x 4 brush covers pixels 2 to 5 both ways, so (2, 2) is its corner and (1, 1) lies
        // just outside.
        brush->setPosition(4, 4);
        int previous = rtPixel(*rt, 4, 4).a;
        rt->begin();
        for (int i = 0; i < 600; ++i) {
            rt->visitNode(brush);
            const int now = rtPixel(*rt, 4, 4).a;
            // Monotone towards the fixed point, never past it.
            if (c.startOpaque) {
                ASSERT_LE(now, previous) << c.what;
                ASSERT_GE(now, c.settle) << c.what;
            } else {
                ASSERT_GE(now, previous) << c.what;
                ASSERT_LE(now, c.settle) << c.what;
            }
            previous = now;
        }
        rt->end();
        EXPECT_EQ(rtPixel(*rt, 4, 4).a, c.settle) << c.what;
        EXPECT_EQ(rtPixel(*rt, 2, 2).a, c.settle) << c.what;
        EXPECT_EQ(rtPixel(*rt, 1, 1).a, c.startOpaque ? 255 : 0) << c.what;  // outside the brush
    }
}

TEST_F(RenderTextureTest, TextureRectInParentIsWhereItsPixelsLand) {
    // The node itself has no size, so its bounding box is empty; the texture's
    // own rectangle is what a caller tests its drawing against.
    struct Case {
        const char* what;
        Vec2 position;
        float scaleX, scaleY;
        Vec2 spriteOffset;
    };
    // The scaled case is 16 x 3, so its centre is at y = 20.5 to put the edges on whole pixels, 19
    // and 22. The last case moves only the sprite inside the node, which the rectangle must
    // follow.
    for (const Case& c : {Case{"at its position", {20, 15}, 1.f, 1.f, {}},
                          Case{"scaled", {30, 20.5f}, 2.f, 0.5f, {}},
                          Case{"its sprite moved", {20, 15}, 1.f, 1.f, {3, -2}}}) {
        SCOPED_TRACE(c.what);
        RenderTexture* rt = RenderTexture::create(8, 6);
        ASSERT_NE(rt, nullptr);
        rt->clear(red);
        rt->setPosition(c.position);
        rt->setScaleX(c.scaleX);
        rt->setScaleY(c.scaleY);
        rt->getSprite()->setPosition(c.spriteOffset);
        EXPECT_EQ(rt->boundingBox().size, Size());

        Node* parent = Node::create();
        parent->setPosition(5, 7);
        parent->addChild(rt);
        RenderTexture* target = RenderTexture::create(64, 48);
        target->clear(Color4B(0, 0, 0, 0));
        draw(target, parent);

        // The drawn pixels, in the parent's space.
        int minX = 64, minY = 48, maxX = -1, maxY = -1;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (rtPixel(*target, x, y).a != 0) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
        ASSERT_GE(maxX, 0);
        // Subtracting the parent's position (5, 7) goes back to its space, and the + 1 is there
        // because the maxima are themselves drawn pixels. In the first case columns 21 to 28 give
        // origin 16 and width 8.
        const Rect drawn(minX - 5.f, minY - 7.f, maxX - minX + 1.f, maxY - minY + 1.f);
        const Rect box = rt->textureRectInParent();
        EXPECT_FLOAT_EQ(box.origin.x, drawn.origin.x);
        EXPECT_FLOAT_EQ(box.origin.y, drawn.origin.y);
        EXPECT_FLOAT_EQ(box.size.width, drawn.size.width);
        EXPECT_FLOAT_EQ(box.size.height, drawn.size.height);
    }
}
