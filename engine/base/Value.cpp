/*
 * Reference-counted values and the containers that hold them. Each create hands the new object's
 * first reference to the autorelease pool, so whoever keeps it past the next drain must retain it.
 * Containers retain what is put in and release what is taken out, and they update their own
 * storage before releasing, because a release can run a destructor that reaches back into them.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/base/Random.h"

namespace eng {

String* String::create(std::string text) {
    auto* s = new String(std::move(text));
    s->autorelease();
    return s;
}

int String::intValue() const {
    // Leading number as the C library reads it ("12px" is 12, "abc" is 0),
    // held to the int range instead of overflowing.
    long long v = std::strtoll(text_.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

double String::doubleValue() const { return std::strtod(text_.c_str(), nullptr); }

// Besides the two words, any text that starts with a non-zero number is true: "1" and "0.5" are,
// "0", "no" and "false" are not.
bool String::boolValue() const {
    if (text_.empty()) return false;
    if (strcasecmp(text_.c_str(), "true") == 0 || strcasecmp(text_.c_str(), "yes") == 0) return true;
    return doubleValue() != 0.0;
}

Integer* Integer::create(int v) {
    auto* o = new Integer(v);
    o->autorelease();
    return o;
}

int Float::intValue() const {
    // Converting not-a-number or an out-of-range double to int is undefined, so those cases are
    // settled first. The rest is cut toward zero: -2.7 gives -2.
    if (std::isnan(value_)) return 0;
    if (value_ >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value_ <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value_);
}

Float* Float::create(double v) {
    auto* o = new Float(v);
    o->autorelease();
    return o;
}

std::string Float::stringValue() const {
    char buf[64];
    // Seventeen significant digits let a double be read back exactly, at the price of 0.1 showing
    // as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", value_);
    return buf;
}

Bool* Bool::create(bool v) {
    auto* o = new Bool(v);
    o->autorelease();
    return o;
}

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array::~Array() { clear(); }

void Array::add(Ref* object) {
    // Nulls never get in, so the release loops need no check.
    if (!object) return;
    object->retain();
    items_.push_back(object);
}

void Array::insert(std::size_t index, Ref* object) {
    if (!object) return;
    object->retain();
    // An index past the end appends: 10 in an array of 3 becomes 3.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void Array::removeAt(std::size_t index) {
    if (index >= items_.size()) return;
    Ref* r = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    r->release();
}

void Array::remove(Ref* object) {
    // Only the first match goes; an object added twice stays in once, with one reference still
    // held.
    auto it = std::find(items_.begin(), items_.end(), object);
    if (it == items_.end()) return;
    items_.erase(it);
    object->release();
}

void Array::clear() {
    // A destructor that touches this array during the releases sees it empty and can't upset the
    // loop.
    std::vector<Ref*> old;
    old.swap(items_);
    for (Ref* r : old) r->release();
}

bool Array::contains(const Ref* object) const {
    return std::find(items_.begin(), items_.end(), object) != items_.end();
}

Ref* Array::randomObject() const {
    // Without this, size() - 1 below would wrap around on an empty array.
    if (items_.empty()) return nullptr;
    // A draw just below 1 times the count can round up to the count.
    const auto index = static_cast<std::size_t>(static_cast<double>(Random::random01()) * items_.size());
    return items_[std::min(index, items_.size() - 1)];
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() { clear(); }

void Dictionary::set(const std::string& key, Ref* object) {
    if (!object) {
        remove(key);
        return;
    }
    // Retained before the old value is released, so setting the same object again can't free it
    // when the dictionary holds its only reference.
    object->retain();
    auto it = items_.find(key);
    if (it != items_.end()) {
        Ref* old = it->second;
        it->second = object;
        old->release();
    } else {
        items_.emplace(key, object);
    }
}

void Dictionary::remove(const std::string& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return;
    Ref* old = it->second;
    items_.erase(it);
    old->release();
}

void Dictionary::clear() {
    std::map<std::string, Ref*> old;
    old.swap(items_);
    for (auto& kv : old) kv.second->release();
}

// The pointer is borrowed: no reference is added, so it may dangle once the entry is replaced or
// removed.
Ref* Dictionary::get(const std::string& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : it->second;
}

std::string Dictionary::stringFor(const std::string& key, const std::string& fallback) const {
    Value* v = value(key);
    return v ? v->stringValue() : fallback;
}

int Dictionary::intFor(const std::string& key, int fallback) const {
    Value* v = value(key);
    // The fallback covers a lookup that gives no value, not text that isn't a number: "abc" gives
    // 0.
    return v ? v->intValue() : fallback;
}

double Dictionary::doubleFor(const std::string& key, double fallback) const {
    Value* v = value(key);
    return v ? v->doubleValue() : fallback;
}

bool Dictionary::boolFor(const std::string& key, bool fallback) const {
    Value* v = value(key);
    return v ? v->boolValue() : fallback;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(items_.size());
    // The map is ordered, so the keys come out sorted; being copies, they allow changes to the
    // dictionary while walking them.
    for (auto& kv : items_) out.push_back(kv.first);
    return out;
}

}  // namespace eng
