/*
 * Covers the value classes and the array and dictionary that hold them: conversion between kinds,
 * fallbacks for missing entries, and who owns a reference at each step. The ownership tests build
 * objects with plain new, which starts them at one reference, hand them to a container and release
 * their own share. CountedString then reveals the exact moment at which the last holder lets go.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"

using namespace eng;

namespace {

// A string value that adds one to an outside counter when it is destroyed. The counter is not
// owned and must outlive the string.
class CountedString : public String {
public:
    CountedString(std::string text, int* deaths) : String(std::move(text)), deaths_(deaths) {}
    ~CountedString() override { ++*deaths_; }

private:
    int* deaths_;
};

class ValueTest : public ::testing::Test {
protected:
    // A reset empties the autorelease pool, so values made by one test do not linger into the
    // next.
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
};

struct TypedCase {
    const char* what;
    Value* value;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST_F(ValueTest, TypedAccessConvertsAcrossKinds) {
    // A string is read by its leading number, so "12px" gives 12 and "abc" gives 0. "true" and
    // "YES" count as true although their number is 0. Conversion to int drops the fraction towards
    // zero (-2.5 gives -2) and clamps to INT_MIN and INT_MAX, while the double keeps the full
    // size.
    const TypedCase cases[] = {
        {"string integer", String::create("42"), 42, 42.0, true},
        {"string decimal", String::create("3.75"), 3, 3.75, true},
        {"string negative with blank", String::create(" -7"), -7, -7.0, true},
        {"string with unit", String::create("12px"), 12, 12.0, true},
        {"string zero", String::create("0"), 0, 0.0, false},
        {"string word", String::create("abc"), 0, 0.0, false},
        {"string empty", String::create(""), 0, 0.0, false},
        {"string true", String::create("true"), 0, 0.0, true},
        {"string YES", String::create("YES"), 0, 0.0, true},
        {"string too large", String::create("99999999999"), INT_MAX, 99999999999.0, true},
        {"string too small", String::create("-99999999999"), INT_MIN, -99999999999.0, true},
        {"integer", Integer::create(7), 7, 7.0, true},
        {"integer zero", Integer::create(0), 0, 0.0, false},
        {"float", Float::create(2.5), 2, 2.5, true},
        {"float negative", Float::create(-2.5), -2, -2.5, true},
        {"float too large", Float::create(1e12), INT_MAX, 1e12, true},
        {"float too small", Float::create(-1e12), INT_MIN, -1e12, true},
        {"bool true", Bool::create(true), 1, 1.0, true},
        {"bool false", Bool::create(false), 0, 0.0, false},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value->intValue(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value->doubleValue(), c.asDouble);
        EXPECT_FLOAT_EQ(c.value->floatValue(), static_cast<float>(c.asDouble));
        EXPECT_EQ(c.value->boolValue(), c.asBool);
    }
    // NaN cannot be clamped to either end, and casting it to int is undefined in C++, so it needs
    // a result of its own.
    EXPECT_EQ(Float::create(std::numeric_limits<double>::quiet_NaN())->intValue(), 0);
}

TEST_F(ValueTest, StringValuesReadBackAsTheSameNumber) {
    EXPECT_EQ(Integer::create(-15)->stringValue(), "-15");
    EXPECT_EQ(Bool::create(true)->stringValue(), "true");
    EXPECT_EQ(Bool::create(false)->stringValue(), "false");
    // The comparison is exact, so the text must carry enough digits to restore the same double.
    // Six significant digits would turn -1234.5678 into -1234.57.
    for (double d : {0.1, 2.5, -1234.5678, 1.0 / 3.0}) {
        String* s = String::create(Float::create(d)->stringValue());
        EXPECT_EQ(s->doubleValue(), d) << s->text();
    }
}

TEST_F(ValueTest, DictionaryTypedReadsFallBackForMissingAndNonValues) {
    Dictionary* d = Dictionary::create();
    d->set("count", String::create("5"));
    d->set("scale", Float::create(0.5));
    d->set("flag", Bool::create(true));
    d->set("nested", Dictionary::create());
    d->set("list", Array::create());

    EXPECT_EQ(d->intFor("count"), 5);
    EXPECT_EQ(d->stringFor("count"), "5");
    EXPECT_DOUBLE_EQ(d->doubleFor("scale"), 0.5);
    EXPECT_TRUE(d->boolFor("flag"));
    // The second argument is the fallback, returned when the key is absent or, as with "nested"
    // below, when the entry is of the wrong kind.
    EXPECT_EQ(d->intFor("missing", -3), -3);
    EXPECT_EQ(d->stringFor("nested", "none"), "none") << "a dictionary is not a value";
    EXPECT_NE(d->dictionary("nested"), nullptr);
    EXPECT_EQ(d->dictionary("list"), nullptr);
    EXPECT_NE(d->array("list"), nullptr);
    // The keys come back in alphabetical order, not in the order they were set.
    EXPECT_EQ(d->keys(), (std::vector<std::string>{"count", "flag", "list", "nested", "scale"}));
}

TEST_F(ValueTest, ArrayHoldsAReferenceToEveryElement) {
    int deaths = 0;
    auto* a = new Array();
    auto* x = new CountedString("x", &deaths);
    auto* y = new CountedString("y", &deaths);

    // x starts with the test's one reference and each add takes another, making three. The release
    // further down leaves the two that belong to the array.
    a->add(x);
    a->add(x);  // twice: two references
    a->insert(100, y);  // past the end: appended
    a->add(nullptr);    // ignored
    x->release();
    y->release();
    ASSERT_EQ(a->count(), 3u);
    EXPECT_EQ(a->at(2), y);
    EXPECT_EQ(a->at(3), nullptr);
    EXPECT_EQ(x->referenceCount(), 2u);

    // The array goes from x, x, y to x, y. The remaining entry still holds x, so it is not
    // destroyed until removeAt(0) takes that one out too.
    a->remove(x);  // first occurrence only
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(a->contains(x));
    a->removeAt(7);  // out of range: nothing
    a->removeAt(0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(a->at(0), y);

    // Destroying the array drops its reference to y, which was the last one.
    a->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(ValueTest, ARandomPickStaysInsideTheArrayAtEitherEndOfTheSource) {
    std::uint32_t next = 0;
    Random::setSource([&] { return next; });
    for (std::size_t n : {0u, 1u, 2u, 10u}) {
        SCOPED_TRACE(n);
        Array* a = Array::create();
        for (std::size_t i = 0; i < n; ++i) a->add(Integer::create(static_cast<int>(i)));
        next = 0;
        // For n = 0 both sides are null: an empty array has nothing to pick, and at(0) is out of
        // range.
        EXPECT_EQ(a->randomObject(), a->at(0));
        // The largest draw lands on the last element, never one past it.
        next = 0xffffffffu;
        EXPECT_EQ(a->randomObject(), n ? a->at(n - 1) : nullptr);
        // The expected index is n / 2, so 0 of 1, 1 of 2 and 5 of 10.
        next = 0x40000000u;  // a draw of one half
        EXPECT_EQ(a->randomObject(), a->at(n / 2));
    }
    // The source refers to the local variable next, so it must be removed before the test returns.
    // The seeded picks below also need the built-in generator, since a replaced source would
    // ignore the seed.
    Random::setSource({});

    // Seeded, the picks repeat.
    Array* a = Array::create();
    for (int i = 0; i < 10; ++i) a->add(Integer::create(i));
    std::vector<Ref*> picks;
    Random::srand(5);
    for (int i = 0; i < 8; ++i) picks.push_back(a->randomObject());
    Random::srand(5);
    for (Ref* pick : picks) EXPECT_EQ(a->randomObject(), pick);
}

TEST_F(ValueTest, DictionaryReplacesAndRemovesWithBalancedReferences) {
    int deaths = 0;
    auto* d = new Dictionary();
    auto* a = new CountedString("a", &deaths);
    auto* b = new CountedString("b", &deaths);

    d->set("k", a);
    a->release();
    // The dictionary now holds the only reference. Releasing the old value before retaining the
    // new one would destroy the object that is being stored.
    d->set("k", a);  // the same object again
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(deaths, 0);

    d->set("k", b);
    b->release();
    EXPECT_EQ(deaths, 1) << "the replaced value is released";
    EXPECT_EQ(d->get("k"), b);

    d->set("k", nullptr);
    EXPECT_EQ(deaths, 2) << "setting null removes";
    EXPECT_EQ(d->count(), 0u);

    auto* c = new CountedString("c", &deaths);
    d->set("other", c);
    c->release();
    // Destroying the dictionary releases the values still in it, here c.
    d->release();
    EXPECT_EQ(deaths, 3);
}

TEST_F(ValueTest, ValuesHeldOnlyByAContainerOutliveTheFrame) {
    int deaths = 0;
    Dictionary* d = Dictionary::create();
    // The test keeps the dictionary alive itself, because the tick below drains the pool's
    // reference to it.
    d->retain();
    auto* v = new CountedString("v", &deaths);
    v->autorelease();
    // v now has two references, the pool's and the dictionary's. The tick drops the first, and
    // releasing the dictionary drops the second.
    d->set("v", v);
    Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(d->stringFor("v"), "v");
    d->release();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
