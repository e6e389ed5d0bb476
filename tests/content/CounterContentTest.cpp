#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "ContentList.h"
#include "Writers.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "support/TempDir.h"

// The counters' digits are drawn over their frames; on the placeholders the
// digits must read against the frame's colour where the label sits, or an
// empty store shows a blank frame.
namespace {

struct Colour {
    int r = 0, g = 0, b = 0;
};

double luminance(const Colour& c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const Colour& a, const Colour& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of the font page's solid pixels: the digits' ink.
Colour inkOf(const eng::Image& page) {
    long long r = 0, g = 0, b = 0, n = 0;
    const std::uint8_t* p = page.getData();
    for (int i = 0; i < page.getWidth() * page.getHeight(); ++i, p += 4) {
        if (p[3] != 255) continue;
        r += p[0];
        g += p[1];
        b += p[2];
        ++n;
    }
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// The colour most of the box's solid pixels have: the ground under a label.
Colour groundOf(const eng::Image& picture, int x0, int y0, int w, int h) {
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = std::max(0, y0); y < std::min(picture.getHeight(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.getWidth(), x0 + w); ++x) {
            const std::uint8_t* p = picture.getData() + (static_cast<std::size_t>(y) * picture.getWidth() + x) * 4;
            if (p[3] == 255) ++counts[{p[0], p[1], p[2]}];
        }
    if (counts.empty()) return {};
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
}

TEST(CounterContent, DigitsReadOnTheFramesTheyAreDrawnOver) {
    const testsupport::TempDir dir("salon-counters");
    ASSERT_FALSE(dir.path().empty());
    std::map<std::string, content::Entry> byPath;
    for (const content::Entry& e : content::parseContentList(testsupport::readFile(SALON_CONTENT_LIST)).entries)
        byPath[e.path] = e;
    ASSERT_TRUE(byPath.count("fonts/numbers.fnt"));
    const content::Entry& font = byPath["fonts/numbers.fnt"];
    std::string error;
    ASSERT_TRUE(content::writeFont(font, dir.path(), error)) << error;
    eng::Image* page = eng::Image::createWithFile(dir.file("fonts/numbers.png"));
    ASSERT_NE(page, nullptr);
    const Colour ink = inkOf(*page);
    int gw = 20, gh = 32;
    font.getSize("glyph", gw, gh);

    // Where each label's centre sits from its frame's centre (y up), and its scale.
    const struct Case {
        const char* frame;
        float dx, dy, scale;
    } cases[] = {
        {"image/comm_heartFrame.png", 12.f, -4.f, 1.f},  // the heart counter, hub and steps
        {"image/rtv_pframe.png", -10.f, -4.f, 0.85f},    // a decoration's price in the shop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(byPath.count(c.frame));
        ASSERT_TRUE(content::writePicture(byPath[c.frame], dir.path(), error)) << error;
        eng::Image* frame = eng::Image::createWithFile(dir.file(c.frame));
        ASSERT_NE(frame, nullptr);
        const int w = static_cast<int>(std::lround(gw * c.scale)), h = static_cast<int>(std::lround(gh * c.scale));
        const int cx = static_cast<int>(std::lround(frame->getWidth() / 2.f + c.dx));
        const int cy = static_cast<int>(std::lround(frame->getHeight() / 2.f - c.dy));
        const Colour ground = groundOf(*frame, cx - w / 2, cy - h / 2, w, h);
        // The ratio large text needs to read.
        EXPECT_GE(contrast(ink, ground), 3.0) << "ink " << ink.r << "," << ink.g << "," << ink.b << " on "
                                              << ground.r << "," << ground.g << "," << ground.b;
    }
    eng::AutoreleasePool::current().drain();
}

}  // namespace
