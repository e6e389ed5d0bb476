/*
 * Checks how the repair shop's list is read from a property list into entries of number, slot,
 * variant and price. Most tests write a small list, load it and compare both the entries and the
 * log. Entries are numbered from 0 without gaps: one with bad values is skipped, while a missing
 * number ends the list. The last test loads the real list and checks that it covers the whole
 * room.
 */
#include <set>

#include "ShopFixture.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "frame/RepairShopData.h"

namespace {

class RepairShopDataTest : public ShopFixture {};

// Slot, variant and price are passed as complete XML elements, so a caller chooses the type of
// each value as well as its content.
std::string entry(const std::string& name, const std::string& slot, const std::string& variant,
                  const std::string& price) {
    return "<key>" + name + "</key><dict><key>res_repairIdx</key>" + slot + "<key>childType</key>" + variant +
           "<key>heartPrice</key>" + price + "</dict>\n";
}

TEST_F(RepairShopDataTest, NumbersAsIntegersTextOrWholeReals) {
    writeShopXml(entry("repairData_0", "<integer>3</integer>", "<string>2</string>", "<string> 7 </string>") +
                 entry("repairData_1", "<string>25</string>", "<integer>0</integer>", "<real>4</real>") +
                 entry("repairData_2", "<integer>0</integer>", "<integer>1</integer>", "<integer>-2</integer>"));
    // Fields are number, slot, variant, price. Text may have spaces around it, a real counts when
    // it is whole, 25 is the highest slot, and a negative price is accepted although a negative
    // variant is not.
    const std::vector<RepairShopEntry> expected = {{0, 3, 2, 7}, {1, 25, 0, 4}, {2, 0, 1, -2}};
    EXPECT_EQ(RepairShopData::load(), expected);
    EXPECT_TRUE(world.log.lines.empty());
}

TEST_F(RepairShopDataTest, BadEntriesAreLeftOutWithALogLine) {
    const std::string good = "<integer>1</integer>";
    struct Case {
        const char* what;
        std::string xml;
        const char* line;
    } cases[] = {
        {"slot 26", entry("repairData_1", "<integer>26</integer>", good, good), "outside 0 to 25"},
        {"slot -1", entry("repairData_1", "<integer>-1</integer>", good, good), "outside 0 to 25"},
        {"price text", entry("repairData_1", good, good, "<string>five</string>"), "whole numbers"},
        {"price fraction", entry("repairData_1", good, good, "<real>2.5</real>"), "whole numbers"},
        {"price flag", entry("repairData_1", good, good, "<true/>"), "whole numbers"},
        {"no price", "<key>repairData_1</key><dict><key>res_repairIdx</key><integer>1</integer>"
                     "<key>childType</key><integer>1</integer></dict>",
         "whole numbers"},
        {"variant text", entry("repairData_1", good, "<string>1a</string>", good), "whole numbers"},
        {"negative variant", entry("repairData_1", good, "<integer>-1</integer>", good), "variant -1"},
        {"not a dictionary", "<key>repairData_1</key><string>x</string>", "not a shop entry"},
        {"leading zero", entry("repairData_01", good, good, good), "not a shop entry"},
        {"other name", entry("decoration_1", good, good, good), "not a shop entry"},
    };
    for (const Case& c : cases) {
        // Lines of the previous row could otherwise satisfy this row's log check.
        world.log.lines.clear();
        // The row's entry stands between two good ones with slots 4 and 5, so the result shows
        // whether reading went on past it.
        writeShopXml(entry("repairData_0", "<integer>4</integer>", good, good) + c.xml +
                     entry("repairData_2", "<integer>5</integer>", good, good));
        std::vector<RepairShopEntry> entries = RepairShopData::load();
        std::vector<int> slots;
        for (const RepairShopEntry& e : entries) slots.push_back(e.slot);
        // Entry 2 stays only while entry 1's number is there.
        const bool numbered = c.line != std::string("not a shop entry");
        // An entry 1 with a bad value still fills its number, giving slots 4 and 5. One that is no
        // shop entry leaves number 1 missing, so entry 2 lies past a gap and only 4 remains.
        EXPECT_EQ(slots, numbered ? std::vector<int>({4, 5}) : std::vector<int>({4})) << c.what;
        EXPECT_TRUE(world.logged(c.line)) << c.what;
    }
}

TEST_F(RepairShopDataTest, EntriesPastAGapAreLeftOut) {
    const std::string one = "<integer>1</integer>";
    writeShopXml(entry("repairData_0", one, one, one) + entry("repairData_1", one, one, one) +
                 entry("repairData_3", one, one, one) + entry("repairData_4", one, one, one));
    // Numbers 0, 1, 3 and 4 are present. Reading stops at the missing 2, so two entries remain.
    EXPECT_EQ(RepairShopData::load().size(), 2u);
    EXPECT_TRUE(world.logged("repairData_2 is missing; repairData_3 and later are left out"));

    // Without number 0 the gap comes first, and even a good entry 1 is left out.
    writeShopXml(entry("repairData_1", one, one, one));
    EXPECT_TRUE(RepairShopData::load().empty());
}

TEST_F(RepairShopDataTest, AMissingOrDamagedFileGivesNoEntries) {
    EXPECT_TRUE(RepairShopData::load("no_such_list.plist").empty());
    EXPECT_TRUE(world.logged("no shop list in no_such_list.plist"));
    // The text breaks off inside a key, so it cannot be parsed as a property list.
    std::ofstream(world.writable() + "/repairTableData.plist") << "<plist><dict><key>";
    EXPECT_TRUE(RepairShopData::load().empty());
    EXPECT_TRUE(RepairShopData::parse(nullptr).empty());
}

// Every slot can be bought: either listed, or changed with the slot it is
// paired with in the room.
TEST_F(RepairShopDataTest, TheShippedListOffersEverySlotAndReadsWhole) {
    const std::string file = std::string(SALON_CONTENT_DATA) + "/repairTableData.plist";
    // The raw dictionary is read separately because its count shows whether load dropped anything;
    // the entries alone would not tell.
    eng::Dictionary* root = eng::PropertyList::readDictionary(file);
    ASSERT_NE(root, nullptr);
    // Only lines written by the load below should count.
    world.log.lines.clear();
    const std::vector<RepairShopEntry> entries = RepairShopData::load(file);
    EXPECT_EQ(entries.size(), root->count());
    EXPECT_TRUE(world.log.lines.empty());

    std::set<int> slots;
    std::set<std::pair<int, int>> offers;
    for (const RepairShopEntry& e : entries) {
        slots.insert(e.slot);
        EXPECT_GE(e.variant, 1) << e.number;
        EXPECT_GE(e.price, 0) << e.number;
        // The insertion fails when the same slot and variant were offered before. A slot may
        // appear many times with different variants.
        EXPECT_TRUE(offers.insert({e.slot, e.variant}).second) << "offered twice: " << e.number;
    }
    // Works in one direction only: a listed 8 also covers 9, but a listed 9 would not cover 8.
    for (const auto& [lead, partner] : {std::pair{8, 9}, {10, 11}, {18, 19}, {24, 25}}) {
        if (slots.count(lead)) slots.insert(partner);
    }
    // The set holds distinct slots, and load rejects those outside 0 to 25, so reaching the full
    // count means that none is missing.
    EXPECT_EQ(slots.size(), static_cast<std::size_t>(RepairShopData::kSlotCount));
}

}  // namespace
