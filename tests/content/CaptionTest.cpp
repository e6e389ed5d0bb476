/*
 * Draws captions on in-memory RGBA pictures and compares them with the same shape left bare, then
 * does the same with pictures written to a temporary folder and loaded back. The rule behind most
 * checks is that a caption may change colour but not alpha, and that a refused caption changes
 * nothing. shapePicture() supplies the bare baseline, and the canvas taken from a copy paints
 * straight into that copy's pixels. The remaining tests cover how a path becomes a caption and
 * that repeated runs give identical files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Caption.h"
#include "ContentList.h"
#include "Writers.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/label/Utf8.h"
#include "support/TempDir.h"

namespace {

// Four bytes per pixel with alpha last, rows packed without padding, starting as transparent
// black. Copies own separate pixels, which lets a test caption one copy and keep the other as
// reference.
struct Picture {
    int width, height;
    std::vector<std::uint8_t> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    // The canvas points into `pixels`, so it must not outlive this picture or a resize of the
    // vector. Being non-const, it also cannot be taken from a `const Picture` baseline.
    content::Canvas canvas() { return content::Canvas{pixels.data(), width, height}; }
    std::uint8_t alpha(std::size_t i) const { return pixels[i * 4 + 3]; }
    std::size_t count() const { return pixels.size() / 4; }
};

// An ellipse whose alpha falls off over its outer `feather` pixels, as drawn
// art has it.
void softEllipse(Picture& p, content::Rgba fill, double feather) {
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Samples at the pixel's centre and scales by the radii, so the ellipse's edge lies at
            // distance 1 whatever the proportions.
            const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
            // For 300x200 with feather 25, a distance of 0.9 gives (1 - 0.9) * 100 / 25 = 0.4,
            // hence alpha 102 for an opaque fill; from 0.75 inwards the clamp makes it full.
            const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(cx, cy) / feather;
            const double a = std::clamp(inside, 0.0, 1.0);
            std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
            // Colour is stored even where alpha comes out 0, so transparent pixels hold the fill
            // colour and a stray write there can be noticed.
            px[0] = fill.r;
            px[1] = fill.g;
            px[2] = fill.b;
            px[3] = static_cast<std::uint8_t>(std::lround(a * fill.a));
        }
}

Picture shapePicture(const std::string& shape, int w, int h, content::Rgba fill) {
    Picture p(w, h);
    content::Canvas cv = p.canvas();
    // "soft" is known only to this helper; other shape names go to the drawing code under test.
    if (shape == "soft") softEllipse(p, fill, std::min(w, h) / 8.0);
    else content::drawShape(cv, shape, fill);
    return p;
}

bool coloursDiffer(const Picture& a, const Picture& b) {
    // Skips each fourth byte, the alpha. Sizes are not compared, so `b` must be at least as large
    // as `a`.
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3 && a.pixels[i] != b.pixels[i]) return true;
    return false;
}

}  // namespace

TEST(Caption, LeavesEveryAlphaAsTheUncaptionedShapeHasIt) {
    struct Case {
        const char* shape;
        int w, h;
        content::Rgba fill;
    } cases[] = {
        {"rect", 48, 24, {200, 120, 90, 255}},         {"roundrect", 200, 180, {242, 155, 184, 255}},
        {"roundrect", 120, 280, {40, 60, 90, 255}},     {"circle", 96, 96, {255, 255, 255, 255}},
        {"ellipse", 640, 520, {255, 255, 255, 128}},    {"frame", 768, 1152, {243, 182, 203, 255}},
        {"soft", 300, 200, {120, 200, 160, 255}},      {"soft", 96, 60, {90, 90, 200, 255}},
        {"soft", 768, 1152, {250, 230, 240, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const Picture bare = shapePicture(c.shape, c.w, c.h, c.fill);
        Picture captioned = bare;
        content::Canvas cv = captioned.canvas();
        ASSERT_TRUE(content::drawCaption(cv, "hp_wholeHairDown_viewFromBack"));
        // Without this, a drawCaption() that returned true but painted nothing would pass all the
        // alpha checks below.
        EXPECT_TRUE(coloursDiffer(bare, captioned));
        for (std::size_t i = 0; i < bare.count(); ++i) {
            ASSERT_EQ(captioned.alpha(i), bare.alpha(i)) << "pixel " << i;
            // Nothing written outside the filled area, not even colour.
            if (bare.alpha(i) == 0) {
                ASSERT_EQ(0, std::memcmp(&captioned.pixels[i * 4], &bare.pixels[i * 4], 4)) << "pixel " << i;
            }
        }
    }
}

TEST(Caption, PicturesBelowTheSizeOrWithoutRoomStayPlain) {
    // A 48x24 rect takes a caption in the test above, so 47x60 and 200x23 are each one pixel short
    // in one direction. The "none" and "frame" pictures exceed both measures and must still be
    // refused, so size alone does not decide.
    struct Case {
        const char* shape;
        int w, h;
    } cases[] = {
        {"rect", 47, 60}, {"rect", 200, 23}, {"circle", 40, 40}, {"none", 300, 300}, {"frame", 154, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        const Picture bare = shapePicture(c.shape, c.w, c.h, {200, 100, 100, 255});
        Picture captioned = bare;
        content::Canvas cv = captioned.canvas();
        EXPECT_FALSE(content::drawCaption(cv, "ab"));
        // Refusal must leave every byte alone, so nothing may be painted before the caption is
        // known to fit.
        EXPECT_EQ(captioned.pixels, bare.pixels);
    }
}

TEST(Caption, WrittenPicturesCarryTheirNameUnlessTheGameStampsOrComparesThem) {
    const testsupport::TempDir dir("salon-caption");
    ASSERT_FALSE(dir.path().empty());
    // pattern_icon_0_1 is captioned while pattern_2_3 is not, so a test on the "pattern_" prefix
    // alone would not tell them apart.
    struct Case {
        const char* path;
        bool captioned;
    } cases[] = {
        {"image/hc_model.png", true},         {"image/pattern_icon_0_1.png", true},
        {"image/comm_brush.png", false},      {"image/ct_color_brush_bc.png", false},
        {"image/pattern_2_3.png", false},     {"image/ns_nailClip.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        content::ParseResult list =
            content::parseContentList(std::string("picture ") + c.path + " size=120x100 shape=roundrect color=c89bf2");
        ASSERT_EQ(list.entries.size(), 1u);
        std::string error;
        ASSERT_TRUE(content::writePicture(list.entries[0], dir.path(), error)) << error;
        eng::Image* written = eng::Image::createWithFile(dir.file(c.path));
        ASSERT_NE(written, nullptr);
        // Must repeat the size, shape and colour of the list line above, c89bf2 being these three
        // hex bytes; otherwise the colour comparison would report a caption that is not there.
        Picture bare = shapePicture("roundrect", 120, 100, {0xc8, 0x9b, 0xf2, 255});
        Picture got(120, 100);
        // Copies 120 * 100 * 4 = 48000 bytes, so the loaded image has to be RGBA of just this
        // size.
        std::memcpy(got.pixels.data(), written->getData(), got.pixels.size());
        EXPECT_EQ(coloursDiffer(bare, got), c.captioned);
        for (std::size_t i = 0; i < bare.count(); ++i) ASSERT_EQ(got.alpha(i), bare.alpha(i)) << "pixel " << i;
    }
    eng::AutoreleasePool::current().drain();
}

TEST(Caption, TheNameLosesFolderAndEndingAndALongOneItsMiddle) {
    EXPECT_EQ(content::captionFor("image/hc_model.png"), "hc_model");
    EXPECT_EQ(content::captionFor("ls_logo.jpg"), "ls_logo");
    // Only the last ending is removed; earlier dots belong to the name.
    EXPECT_EQ(content::captionFor("a/b/c.d.png"), "c.d");
    const std::string name = "hp_wholeHairDown_viewFromBack";
    // Decoded to code points because the ellipsis takes three bytes in UTF-8; sizes and positions
    // then count characters.
    const std::u32string cut = eng::decodeUtf8(content::captionFor("image/" + name + ".png"));
    ASSERT_LT(cut.size(), name.size());
    const std::size_t mark = cut.find(U'\u2026');
    ASSERT_NE(mark, std::u32string::npos);
    const std::u32string whole = eng::decodeUtf8(name);
    EXPECT_EQ(cut.substr(0, mark), whole.substr(0, mark));
    // What follows the mark must be the end of the name. Were the cut 20 characters with the mark
    // at 10, the tail would be 9 long and start at 29 - 9 = 20 in the full name.
    EXPECT_EQ(cut.substr(mark + 1), whole.substr(whole.size() - (cut.size() - mark - 1)));
}

// The two folders have different paths, so output that depended on the path, the time or unseeded
// randomness would show up as a difference.
TEST(ContentGenerator, TwoRunsWriteTheSameBytes) {
    const std::string text =
        "picture image/mgn_cult.png size=200x260 shape=roundrect color=9bc8f2 caption=\"hair perm\"\n"
        "picture image/ss_bg.jpg size=300x400 color=f6d3e0\n"
        "picture image/ss_bg_top.png size=320x260 shape=ellipse color=ffffff80\n"
        "picture image/pag_album.png size=400x600 shape=frame color=b8285c\n"
        "picture image/mains_heartStore.png size=110x100 shape=roundrect\n";
    content::ParseResult list = content::parseContentList(text);
    ASSERT_TRUE(list.errors.empty());
    const testsupport::TempDir one("salon-caption"), two("salon-caption");
    for (const testsupport::TempDir* dir : {&one, &two}) {
        for (const auto& e : list.entries) {
            std::string error;
            ASSERT_TRUE(content::writePicture(e, dir->path(), error)) << error;
        }
    }
    for (const auto& e : list.entries) {
        const std::string first = one.read(e.path);
        // Two empty reads would compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(first.empty()) << e.path;
        EXPECT_EQ(first, two.read(e.path)) << e.path;
    }
    eng::AutoreleasePool::current().drain();
}
