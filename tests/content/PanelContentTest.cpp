/*
 * Compares two sources: the content list, which each test parses afresh into a map keyed by path,
 * and the property lists loaded from the data directory. The counts in itemCounts.plist drive the
 * loops, so a missing item below its count fails while an extra one beyond it goes unnoticed. The
 * last test works from the content list alone. The tests share no fixture, and those that load
 * dictionaries drain the autorelease pool once they are done with them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "ContentList.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "support/TempDir.h"

// The panels' content data agrees with itself and with the content list:
// every counted colour has an entry of three channels, every counted
// pattern its two pictures, and the brushes are hard-edged.
namespace {

std::map<std::string, content::Entry> listed() {
    std::map<std::string, content::Entry> byPath;
    // If a path is listed twice, the later entry replaces the earlier one.
    for (const content::Entry& e : content::parseContentList(testsupport::readFile(SALON_CONTENT_LIST)).entries)
        byPath[e.path] = e;
    return byPath;
}

eng::Dictionary* data(const std::string& file) {
    return eng::PropertyList::readDictionary(std::string(SALON_CONTENT_DATA) + "/" + file);
}

}  // namespace

TEST(PanelContent, EveryCountedColourHasThreeChannels) {
    const auto list = listed();
    ASSERT_TRUE(list.count("datalist/ColorsValues.plist"));
    ASSERT_TRUE(list.count("datalist/itemCounts.plist"));
    eng::Dictionary* counts = data("itemCounts.plist");
    eng::Dictionary* colours = data("ColorsValues.plist");
    ASSERT_NE(counts, nullptr);
    ASSERT_NE(colours, nullptr);
    for (int type = 0; type <= 6; ++type) {
        // The fallback of -1 makes a missing count fail the next check, and the loop over the
        // entries then runs zero times.
        const int n = counts->intFor("colors_nestUseId_" + std::to_string(type), -1);
        EXPECT_GT(n, 0) << type;
        eng::Dictionary* entries = colours->dictionary("colVal-" + std::to_string(type));
        ASSERT_NE(entries, nullptr) << type;
        for (int i = 0; i < n; ++i) {
            const std::string text = entries->stringFor(std::to_string(i));
            std::stringstream parts(text);
            std::string part;
            int channels = 0;
            // "255|0|10" gives three parts. "255|0|" gives only two, because getline yields no
            // empty part after a final separator, so the count below catches it.
            while (std::getline(parts, part, '|')) {
                char* end = nullptr;
                const long v = std::strtol(part.c_str(), &end, 10);
                // strtol leaves end at the start when it finds no number, as for the empty middle
                // part of "255||10", and short of the terminator when something trails, as in
                // "12a". Both must be excluded before the range means anything.
                EXPECT_TRUE(end != part.c_str() && *end == '\0' && v >= 0 && v <= 255) << type << ":" << i << " " << text;
                ++channels;
            }
            EXPECT_EQ(channels, 3) << type << ":" << i << " " << text;
        }
    }
    eng::AutoreleasePool::current().drain();
}

TEST(PanelContent, EveryCountedPatternHasItsIconAndPicture) {
    const auto list = listed();
    eng::Dictionary* counts = data("itemCounts.plist");
    ASSERT_NE(counts, nullptr);
    for (int type = 0; type <= 2; ++type) {
        const int n = counts->intFor("pattern_nestUseId_" + std::to_string(type), -1);
        EXPECT_GT(n, 0) << type;
        for (int i = 0; i < n; ++i) {
            // Type 1 and index 0 give "1_0.png", so the two paths are image/pattern_icon_1_0.png
            // and image/pattern_1_0.png.
            const std::string suffix = std::to_string(type) + "_" + std::to_string(i) + ".png";
            EXPECT_TRUE(list.count("image/pattern_icon_" + suffix)) << suffix;
            EXPECT_TRUE(list.count("image/pattern_" + suffix)) << suffix;
        }
    }
    eng::AutoreleasePool::current().drain();
}

TEST(PanelContent, PanelAndBrushPicturesAreListedAndTintedPicturesAreWhiteAndHardEdged) {
    const auto list = listed();
    for (const char* name : {"spo_bg.png", "spo_bg_frame.png", "spo_color_frame.png", "ct_listick.png",
                             "ct_eyeShadow_pen.png", "ct_eyebrow_pen.png", "ct_eyelash_pen.png", "ct_cuticle.png",
                             "ct_color_brush.png", "ct_patternPen.png"})
        EXPECT_TRUE(list.count(std::string("image/") + name)) << name;
    EXPECT_TRUE(list.count("particles/magic3.plist"));
    // Tinted pictures show the chosen colour itself only when white.
    for (const char* name : {"comm_brush.png", "spo_color_icon.png", "ct_listick_bc.png", "ct_eyeShadow_bc.png",
                             "ct_eyebrow_bc.png", "ct_eyelash_bc.png", "ct_cuticle_bc.png", "ct_color_brush_bc.png"}) {
        auto it = list.find(std::string("image/") + name);
        ASSERT_NE(it, list.end()) << name;
        EXPECT_EQ(it->second.get("color"), "ffffff") << name;
        EXPECT_NE(it->second.get("shape", "rect"), "none") << name;
    }
    // Used without a check against end() because the loop above includes comm_brush.png and its
    // ASSERT leaves the test when a name is missing.
    auto brush = list.find("image/comm_brush.png");
    EXPECT_EQ(brush->second.get("shape"), "circle");
}
