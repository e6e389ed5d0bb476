#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "ContentList.h"
#include "support/TempDir.h"

// The salon cleaning compares what is painted or wiped with a reference
// of another picture's size, so those pictures must agree in size.
namespace {

TEST(CleaningContent, EachWaterIsTheSizeOfWhatItCovers) {
    std::map<std::string, content::Entry> byPath;
    for (const content::Entry& e : content::parseContentList(testsupport::readFile(SALON_CONTENT_LIST)).entries)
        byPath[e.path] = e;
    const std::pair<const char*, const char*> pairs[] = {
        {"image/cg_scissorsWater.png", "image/cg_scissors.png"},
        {"image/cg_combWater.png", "image/cg_comb.png"},
        {"image/cg_mirror_water.png", "image/cg_mirror_dirt.png"},
        {"image/cg_water.png", "image/cg_waterDone.png"},
    };
    for (const auto& [water, covered] : pairs) {
        SCOPED_TRACE(water);
        ASSERT_TRUE(byPath.count(water) && byPath.count(covered));
        int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
        ASSERT_TRUE(byPath[water].getSize("size", w1, h1));
        ASSERT_TRUE(byPath[covered].getSize("size", w2, h2));
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(h1, h2);
    }
}

}  // namespace
