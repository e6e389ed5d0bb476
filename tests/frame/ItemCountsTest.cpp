/*
 * Checks how ItemCounts turns the values of itemCounts.plist into list lengths: numbers written as
 * integers, reals or strings are read, held between 0 and kMaxCount, and logged when they had to
 * be cut. The last test follows a damaged count into a ColorsOption panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PaintPanelSupport.h"
#include "frame/ColorsOption.h"
#include "frame/ItemCounts.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

class ItemCountsTest : public paint::PaintTest {
protected:
    // Replaces the whole file, so keys from an earlier call are gone. The loop below relies on the
    // new text being read at the next lookup.
    void writeCountsText(const std::string& values) {
        dir.write("datalist/itemCounts.plist", "<plist><dict>" + values + "</dict></plist>");
    }
};

TEST_F(ItemCountsTest, CountsAreHeldBetweenNothingAndWhatAListCanHold) {
    struct Case {
        const char* value;
        int count;
        bool logged;
    };
    // The limit itself, 100, passes without a log line, while 101 is cut to it and logged.
    const Case cases[] = {
        {"<integer>12</integer>", 12, false},
        {"<integer>0</integer>", 0, false},
        {"<integer>100</integer>", ItemCounts::kMaxCount, false},
        {"<integer>101</integer>", ItemCounts::kMaxCount, true},
        {"<integer>2147483647</integer>", ItemCounts::kMaxCount, true},
        // Too large for an integer: read as a real, held to the int range.
        {"<integer>121474836472</integer>", ItemCounts::kMaxCount, true},
        {"<real>1e300</real>", ItemCounts::kMaxCount, true},
        {"<string>99999999999</string>", ItemCounts::kMaxCount, true},
        {"<integer>-3</integer>", 0, true},
        {"<real>-1e300</real>", 0, true},
        {"<string>8</string>", 8, false},
    };
    for (const Case& c : cases) {
        writeCountsText(std::string("<key>colors_nestUseId_0</key>") + c.value);
        // A new capture for each case keeps the lines of earlier lookups out of this one's check.
        testsupport::LogCapture log;
        EXPECT_EQ(ItemCounts::forContentId("colors_nestUseId_0"), c.count) << c.value;
        EXPECT_EQ(!log.lines.empty(), c.logged) << c.value;
    }
    testsupport::LogCapture log;
    EXPECT_EQ(ItemCounts::forContentId("colors_nestUseId_1"), 0);
    EXPECT_TRUE(log.contains("has no count"));
}

TEST_F(ItemCountsTest, APanelWithADamagedCountStillHasAListOfBoundedLength) {
    // Cut to 32 bits this value would be 1215752184, still positive, and the panel would try to
    // build over a billion icons.
    writeCountsText("<key>colors_nestUseId_0</key><integer>121474836472</integer>");
    ColorsOption* panel = ColorsOption::createWithColorsType(kColorsLipstick);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getItemCount(), ItemCounts::kMaxCount);
    EXPECT_EQ(panel->getColorIcons()->count(), static_cast<std::size_t>(ItemCounts::kMaxCount));
}

}  // namespace
