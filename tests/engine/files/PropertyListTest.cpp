/*
 * Tests reading and writing property lists as trees of Dictionary, Array, String, Integer, Float
 * and Bool objects. Trees built in code go out through toXml or writeDictionary, are read back and
 * compared by sameTree, which checks kinds as well as contents. Hand-written texts cover what the
 * reader must accept, and a table of malformed ones covers what it must refuse with null and a log
 * line. The write failures check that an existing file keeps its contents. Log lines are counted
 * per test, so an extra message on a good path also fails.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Same kinds and same contents, all the way down; the first difference is
// reported with its place.
::testing::AssertionResult sameTree(Ref* a, Ref* b, const std::string& where = "root") {
    if (!a || !b) return ::testing::AssertionFailure() << where << ": missing object";
    if (auto* da = dynamic_cast<Dictionary*>(a)) {
        auto* db = dynamic_cast<Dictionary*>(b);
        if (!db) return ::testing::AssertionFailure() << where << ": not a dictionary";
        if (da->keys() != db->keys()) return ::testing::AssertionFailure() << where << ": keys differ";
        for (const auto& k : da->keys()) {
            auto r = sameTree(da->get(k), db->get(k), where + "/" + k);
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (auto* aa = dynamic_cast<Array*>(a)) {
        auto* ab = dynamic_cast<Array*>(b);
        if (!ab) return ::testing::AssertionFailure() << where << ": not an array";
        if (aa->count() != ab->count()) return ::testing::AssertionFailure() << where << ": lengths differ";
        for (std::size_t i = 0; i < aa->count(); ++i) {
            auto r = sameTree(aa->at(i), ab->at(i), where + "[" + std::to_string(i) + "]");
            if (!r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Comparing through dynamic_cast keeps the string "42" distinct from the integer 42, which a
    // comparison of converted values could treat as equal.
    if (auto* sa = dynamic_cast<String*>(a)) {
        auto* sb = dynamic_cast<String*>(b);
        if (!sb || sa->text() != sb->text()) return ::testing::AssertionFailure() << where << ": string differs";
        return ::testing::AssertionSuccess();
    }
    if (auto* ia = dynamic_cast<Integer*>(a)) {
        auto* ib = dynamic_cast<Integer*>(b);
        if (!ib || ia->value() != ib->value()) return ::testing::AssertionFailure() << where << ": integer differs";
        return ::testing::AssertionSuccess();
    }
    if (auto* fa = dynamic_cast<Float*>(a)) {
        auto* fb = dynamic_cast<Float*>(b);
        // NaN is unequal to itself, so two NaN values need their own test to count as the same.
        bool same = fb && (fa->value() == fb->value() || (std::isnan(fa->value()) && std::isnan(fb->value())));
        if (!same) return ::testing::AssertionFailure() << where << ": real differs";
        return ::testing::AssertionSuccess();
    }
    if (auto* ba = dynamic_cast<Bool*>(a)) {
        auto* bb = dynamic_cast<Bool*>(b);
        if (!bb || ba->value() != bb->value()) return ::testing::AssertionFailure() << where << ": bool differs";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << where << ": unexpected kind";
}

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        ASSERT_FALSE(folder_.path().empty());
    }
    // SetUp does not reset FileUtils, so this is where the root and search paths set by a test are
    // dropped before the next one.
    void TearDown() override {
        FileUtils::getInstance().reset();
        Director::getInstance().reset();
    }

    // Every kind of value, nested dictionaries and arrays, empty containers.
    static Dictionary* sample() {
        Dictionary* root = Dictionary::create();
        root->set("name", String::create("Salon & <Spa> \"quoted\""));
        root->set("empty", String::create(""));
        root->set("spaces", String::create("  two  "));
        root->set("multi\nline key", String::create("line 1\nline 2\ttab"));
        root->set("utf8", String::create("\xe4\xb8\xad\xe6\x96\x87"));
        // Digits held as a string must come back as a String, not as an Integer.
        root->set("number text", String::create("42"));
        root->set("zero", Integer::create(0));
        root->set("min", Integer::create(INT_MIN));
        root->set("max", Integer::create(INT_MAX));
        // The reals probe the number format. 0.1 has no exact binary form and needs enough digits
        // to read back to the same double, 3.0 must stay a real although it is whole, and 4.9e-324
        // is the smallest positive double.
        root->set("tenth", Float::create(0.1));
        root->set("whole real", Float::create(3.0));
        root->set("huge", Float::create(-1.5e300));
        root->set("tiny", Float::create(4.9e-324));
        root->set("yes", Bool::create(true));
        root->set("no", Bool::create(false));
        root->set("nothing", Dictionary::create());
        root->set("none", Array::create());

        Dictionary* colours = Dictionary::create();
        Dictionary* list = Dictionary::create();
        list->set("0", String::create("255|128|0"));
        list->set("1", String::create("0|0|0"));
        colours->set("colVal-0", list);
        root->set("colours", colours);

        Array* mixed = Array::create();
        mixed->add(String::create("{1,2}|{3,4}|{5,6}"));
        mixed->add(Integer::create(-7));
        mixed->add(Float::create(-0.25));
        mixed->add(Bool::create(true));
        Array* inner = Array::create();
        // An empty array sits directly inside another array, next to a dictionary, so containers
        // are covered as array elements as well as dictionary values.
        inner->add(Array::create());
        Dictionary* cell = Dictionary::create();
        cell->set("price", Integer::create(30));
        inner->add(cell);
        mixed->add(inner);
        root->set("mixed", mixed);
        return root;
    }

    testsupport::TempDir folder_{"salon-plist"};
    testsupport::LogCapture logs_;
};

TEST_F(PropertyListTest, DictionaryRoundTripsThroughAFile) {
    Dictionary* original = sample();
    std::string path = folder_.file("photosLocation.plist");
    ASSERT_TRUE(PropertyList::writeDictionary(original, path));
    // The name with .tmp added must be gone after a successful write, leaving just the target.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    Dictionary* back = PropertyList::readDictionary(path);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(sameTree(original, back));
    EXPECT_TRUE(logs_.lines.empty());

    // Writing what was read gives the same text again.
    EXPECT_EQ(PropertyList::toXml(back), PropertyList::toXml(original));
}

TEST_F(PropertyListTest, TextsWithLineEndsAndControlCharactersComeBackUnchanged) {
    // An XML parser turns a raw "\r" or "\r\n" into "\n", so carriage returns survive only if the
    // writer escapes them. Control characters such as \x01 are not allowed in XML 1.0 at all, and
    // "]]>" may not appear literally in text. The keys below carry a "\r" as well, since they go
    // through the same kind of element text.
    const std::string texts[] = {"a\rb", "a\r\nb", "\r", "\r\n\r\n", "\n\r", "x\x01y\x1f", "]]>", "\t \r "};
    Dictionary* original = Dictionary::create();
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        original->set("t" + std::to_string(i), String::create(texts[i]));
        original->set("key\r" + std::to_string(i), Integer::create(static_cast<int>(i)));
    }
    std::optional<std::string> xml = PropertyList::toXml(original);
    // toXml returns an optional, which has to be checked before it is dereferenced for the reader.
    ASSERT_TRUE(xml.has_value());
    Dictionary* back = PropertyList::readDictionaryFromString(*xml);
    EXPECT_TRUE(sameTree(original, back));
    EXPECT_EQ(PropertyList::toXml(back), xml);
}

TEST_F(PropertyListTest, RewriteReplacesTheWholeFile) {
    std::string path = folder_.file("index.plist");
    ASSERT_TRUE(PropertyList::writeDictionary(sample(), path));
    Dictionary* small = Dictionary::create();
    small->set("photo_wait_1", String::create("3"));
    ASSERT_TRUE(PropertyList::writeDictionary(small, path));
    // No null check is needed before this call, because sameTree reports a missing tree as a
    // failure.
    EXPECT_TRUE(sameTree(small, PropertyList::readDictionary(path)));
}

TEST_F(PropertyListTest, ReadsFilesAsOtherToolsWriteThem) {
    const char* text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"plist.dtd\">\r\n"
        "<plist version=\"1.0\">\r\n"
        "<!-- made by hand -->\r\n"
        "<dict>\r\n"
        "\t<key>points</key>\r\n"
        "\t<array>\r\n"
        "\t\t<string>{0,0}|{1,1}|{2,2}</string>\r\n"
        "\t</array>\r\n"
        "\t<key>entity</key><string>a &amp; b &#x4e2d;</string>\r\n"
        "\t<key>cdata</key><string><![CDATA[<raw> & ]]>tail</string>\r\n"
        "\t<key>padded</key><integer> 12 </integer>\r\n"
        "\t<key>exp</key><real>1.5e-05</real>\r\n"
        "\t<key>big</key><integer>5000000000</integer>\r\n"
        "\t<key>data</key><data>\r\n\t\tSGVs\r\n\t\tbG8=\r\n\t</data>\r\n"
        "\t<key>when</key><date>2020-01-02T03:04:05Z</date>\r\n"
        "\t<key>selfClosed</key><string/>\r\n"
        "\t<key>dup</key><integer>1</integer>\r\n"
        "\t<key>dup</key><integer>2</integer>\r\n"
        "</dict>\r\n"
        "</plist>\r\n";
    // A null result must stop the test here, since the lines below dereference the dictionary.
    Dictionary* d = PropertyList::readDictionaryFromString(text);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->array("points"), nullptr);
    EXPECT_EQ(d->array("points")->valueAt(0)->stringValue(), "{0,0}|{1,1}|{2,2}");
    // The character reference &#x4e2d; becomes the three UTF-8 bytes e4 b8 ad.
    EXPECT_EQ(d->stringFor("entity"), "a & b \xe4\xb8\xad");
    // The CDATA section and the plain text after it join into one string, and the markup inside
    // the section stays literal.
    EXPECT_EQ(d->stringFor("cdata"), "<raw> & tail");
    // The cast checks the kind that was stored; intFor alone would not prove that the padded text
    // became an Integer.
    ASSERT_NE(dynamic_cast<Integer*>(d->get("padded")), nullptr);
    EXPECT_EQ(d->intFor("padded"), 12);
    EXPECT_DOUBLE_EQ(d->doubleFor("exp"), 1.5e-05);
    // 5000000000 is above INT_MAX, 2147483647, so storing it as an int would lose the value.
    ASSERT_NE(dynamic_cast<Float*>(d->get("big")), nullptr) << "too big for an int, kept as a real";
    EXPECT_DOUBLE_EQ(d->doubleFor("big"), 5e9);
    // Data elements stay as their base64 text, with the line breaks and tabs removed but nothing
    // decoded.
    EXPECT_EQ(d->stringFor("data"), "SGVsbG8=");
    EXPECT_EQ(d->stringFor("when"), "2020-01-02T03:04:05Z");
    ASSERT_NE(dynamic_cast<String*>(d->get("selfClosed")), nullptr);
    // The fallback "x" tells an empty string that is present from a key that is missing.
    EXPECT_EQ(d->stringFor("selfClosed", "x"), "");
    EXPECT_EQ(d->intFor("dup"), 2) << "a repeated key keeps the last value";
    EXPECT_TRUE(logs_.lines.empty());
}

TEST_F(PropertyListTest, OtherRootsAndBareRoots) {
    Ref* arr = PropertyList::readFromString("<plist><array><true/><integer>3</integer></array></plist>");
    ASSERT_NE(dynamic_cast<Array*>(arr), nullptr);
    EXPECT_EQ(static_cast<Array*>(arr)->count(), 2u);
    EXPECT_TRUE(logs_.lines.empty());

    // The array itself is valid, as the first half of the test shows. It is the request for a
    // dictionary that turns it into null.
    EXPECT_EQ(PropertyList::readDictionaryFromString("<plist><array/></plist>"), nullptr);
    EXPECT_EQ(logs_.lines.size(), 1u) << "an array where a dictionary was asked for is logged";

    Dictionary* bare = PropertyList::readDictionaryFromString("<dict><key>a</key><false/></dict>");
    ASSERT_NE(bare, nullptr);
    // The fallback is true, so false can only come from the element that was read.
    EXPECT_FALSE(bare->boolFor("a", true));
}

TEST_F(PropertyListTest, FoundThroughTheSearchPaths) {
    // The file lies under the second search path, so the lookup has to go past image first.
    folder_.write("datalist/repairTableData.plist",
                  "<plist><dict><key>count</key><integer>26</integer></dict></plist>");
    FileUtils::getInstance().setResourceRoot(folder_.path());
    FileUtils::getInstance().setSearchPaths({"image", "datalist"});
    Dictionary* d = PropertyList::readDictionary("repairTableData.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->intFor("count"), 26);
}

// The text is a std::string because one case contains NUL bytes, which a plain C string would cut
// short.
struct MalformedCase {
    const char* name;
    std::string text;
};

// The tags are balanced, so depth is the only thing wrong with the result. A reader that recursed
// once per level without a limit could run out of stack on it.
std::string deeplyNested(int depth) {
    std::string s = "<plist>";
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s + "</plist>";
}

const MalformedCase kMalformed[] = {
    {"empty", ""},
    {"plain text", "ColorsValues"},
    {"binary", std::string("bplist00\xd1\x01\x02\x00\x00", 13)},
    {"cut off", "<plist><dict><key>a</key><string>b</string>"},
    {"no object", "<plist version=\"1.0\"></plist>"},
    {"two objects", "<plist><dict/><dict/></plist>"},
    {"key without value", "<plist><dict><key>a</key></dict></plist>"},
    {"value without key", "<plist><dict><string>x</string></dict></plist>"},
    {"unknown element", "<plist><dict><key>a</key><color>red</color></dict></plist>"},
    {"bad integer", "<plist><dict><key>a</key><integer>12px</integer></dict></plist>"},
    {"empty integer", "<plist><dict><key>a</key><integer/></dict></plist>"},
    {"bad real", "<plist><array><real>one</real></array></plist>"},
    {"stray text", "<plist><array>hello<true/></array></plist>"},
    {"deep inside", "<plist><dict><key>a</key><array><dict><key>b</key><integer>x</integer></dict></array></dict>"
                    "</plist>"},
    {"nested too deep", deeplyNested(5000)},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as MalformedCase. Without it a failure would print the raw bytes of the struct instead
// of the case's name.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Adding the parameter interface in a derived class leaves PropertyListTest itself usable with
// TEST_F.
class PropertyListMalformedTest : public PropertyListTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(PropertyListMalformedTest, GivesNullAndALogLine) {
    EXPECT_EQ(PropertyList::readFromString(GetParam().text), nullptr);
    // Exactly one line is expected, even for the error inside nested containers: a failure must
    // not be logged again at each level on the way out.
    ASSERT_EQ(logs_.lines.size(), 1u);
    EXPECT_NE(logs_.lines[0].find("PropertyList"), std::string::npos) << logs_.lines[0];

    // The same from a file, whose name the log line carries.
    fs::path p = folder_.file("bad.plist");
    writeFile(p, GetParam().text);
    EXPECT_EQ(PropertyList::readDictionary(p.string()), nullptr);
    // The count is two because the line from the string read above is still in the capture.
    ASSERT_EQ(logs_.lines.size(), 2u);
    EXPECT_NE(logs_.lines[1].find("bad.plist"), std::string::npos) << logs_.lines[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyListMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "key
                             // without value" becomes key_without_value. Names that differ only in
                             // punctuation would collide and must be avoided in the table. The
                             // cast to unsigned char is needed because std::isalnum is undefined
                             // for negative values.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p) {
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return n;
                         });

// An absolute path and a bare name that goes through the lookup must fail alike, with one log line
// each.
TEST_F(PropertyListTest, MissingFileGivesNullAndALogLine) {
    EXPECT_EQ(PropertyList::readDictionary(folder_.file("absent.plist")), nullptr);
    EXPECT_EQ(PropertyList::readDictionary("absent.plist"), nullptr);
    EXPECT_EQ(logs_.lines.size(), 2u);
}

// Derives from Ref but is none of the value kinds, so it has no property list form.
class Opaque : public Ref {};

TEST_F(PropertyListTest, UnwritableDictionaryFailsAndLeavesTheOldFile) {
    std::string path = folder_.file("photosLocation.plist");
    ASSERT_TRUE(PropertyList::writeDictionary(sample(), path));
    std::string before = readFile(path);

    Dictionary* withObject = Dictionary::create();
    withObject->set("a", String::create("x"));
    Array* arr = Array::create();
    arr->add(new Opaque);
    // The array keeps its own reference, so releasing the one from new leaves the array as the
    // owner and the object is freed with it.
    arr->at(0)->release();
    withObject->set("list", arr);
    EXPECT_FALSE(PropertyList::writeDictionary(withObject, path));

    Dictionary* loop = Dictionary::create();
    // The dictionary contains itself, so a writer that simply followed the values would never
    // finish.
    loop->set("self", loop);
    EXPECT_FALSE(PropertyList::writeDictionary(loop, path));
    loop->remove("self");  // break the cycle so it can be freed

    EXPECT_FALSE(PropertyList::writeDictionary(nullptr, path));

    // After three refused writes the file must still hold the same bytes as before. The contents
    // have to be rejected before the target is touched.
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_GE(logs_.lines.size(), 3u);
}

TEST_F(PropertyListTest, WriteReportsAFailedRename) {
    fs::path target = folder_.file("taken");
    fs::create_directories(target / "child");  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(PropertyList::writeDictionary(sample(), target.string()));
    // This failure comes earlier than the one above: the folder is missing, so not even a
    // temporary file can be created.
    EXPECT_FALSE(PropertyList::writeDictionary(sample(), folder_.file("no/such/x.plist")));
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    EXPECT_FALSE(logs_.lines.empty());
}

}  // namespace
