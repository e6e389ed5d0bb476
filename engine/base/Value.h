#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

// Ref-counted values for dictionaries, arrays and user objects. Typed access
// converts where a reader would expect it: a string holding a number reads as
// that number, a number reads as its decimal text.
class Value : public Ref {
public:
    virtual int intValue() const { return 0; }
    virtual double doubleValue() const { return 0.0; }
    float floatValue() const { return static_cast<float>(doubleValue()); }
    virtual bool boolValue() const { return false; }
    virtual std::string stringValue() const { return {}; }
};

class String : public Value {
public:
    static String* create(std::string text);
    explicit String(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    int intValue() const override;
    double doubleValue() const override;
    bool boolValue() const override;
    std::string stringValue() const override { return text_; }

private:
    std::string text_;
};

class Integer : public Value {
public:
    static Integer* create(int v);
    explicit Integer(int v) : value_(v) {}
    int value() const { return value_; }
    int intValue() const override { return value_; }
    double doubleValue() const override { return value_; }
    bool boolValue() const override { return value_ != 0; }
    std::string stringValue() const override { return std::to_string(value_); }

private:
    int value_;
};

class Float : public Value {
public:
    static Float* create(double v);
    explicit Float(double v) : value_(v) {}
    double value() const { return value_; }
    int intValue() const override;  // truncates; out of range is held to the int range
    double doubleValue() const override { return value_; }
    bool boolValue() const override { return value_ != 0.0; }
    std::string stringValue() const override;

private:
    double value_;
};

class Bool : public Value {
public:
    static Bool* create(bool v);
    explicit Bool(bool v) : value_(v) {}
    bool value() const { return value_; }
    int intValue() const override { return value_ ? 1 : 0; }
    double doubleValue() const override { return value_ ? 1.0 : 0.0; }
    bool boolValue() const override { return value_; }
    std::string stringValue() const override { return value_ ? "true" : "false"; }

private:
    bool value_;
};

// Holds a reference to every element.
class Array : public Ref {
public:
    static Array* create();
    ~Array() override;

    void add(Ref* object);
    void insert(std::size_t index, Ref* object);
    void removeAt(std::size_t index);
    void remove(Ref* object);  // first occurrence
    void clear();
    std::size_t count() const { return items_.size(); }
    Ref* at(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    Value* valueAt(std::size_t index) const { return dynamic_cast<Value*>(at(index)); }
    bool contains(const Ref* object) const;
    // An element drawn from Random's rand source (so a seed fixes it), or
    // null when the array is empty. Every element is as likely.
    Ref* randomObject() const;
    const std::vector<Ref*>& items() const { return items_; }

private:
    std::vector<Ref*> items_;
};

// String-keyed, holds a reference to every value; keys iterate in sorted order.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    void set(const std::string& key, Ref* object);
    void remove(const std::string& key);
    void clear();
    Ref* get(const std::string& key) const;
    Value* value(const std::string& key) const { return dynamic_cast<Value*>(get(key)); }
    Dictionary* dictionary(const std::string& key) const { return dynamic_cast<Dictionary*>(get(key)); }
    Array* array(const std::string& key) const { return dynamic_cast<Array*>(get(key)); }
    std::string stringFor(const std::string& key, const std::string& fallback = {}) const;
    int intFor(const std::string& key, int fallback = 0) const;
    double doubleFor(const std::string& key, double fallback = 0.0) const;
    bool boolFor(const std::string& key, bool fallback = false) const;
    std::size_t count() const { return items_.size(); }
    std::vector<std::string> keys() const;
    const std::map<std::string, Ref*>& items() const { return items_; }

private:
    std::map<std::string, Ref*> items_;
};

}  // namespace eng
