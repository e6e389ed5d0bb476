/*
 * Instant actions that make one call from update: without an argument, with the node the action
 * runs on, or with a stored object. Each carries either a std::function or a retained target with
 * a member pointer, and a function that is set takes precedence. The constructors take the holds
 * that the destructors give back, and create and reverse return autoreleased actions.
 */
#include "engine/actions/CallFunc.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
// Lets the constructors retain inside their initializer lists. Null passes through, since the
// function form has no selector target.
Ref* retained(Ref* r) {
    if (r) r->retain();
    return r;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> function) {
    return static_cast<CallFunc*>((new CallFunc(std::move(function), nullptr, nullptr))->autorelease());
}

CallFunc* CallFunc::create(Ref* target, SEL_CALLFUNC selector) {
    // This only logs: the action is still created, and the checks in update skip the call.
    if (!target || !selector) engineLog("CallFunc: no target or no selector; the call does nothing");
    return static_cast<CallFunc*>((new CallFunc(nullptr, target, selector))->autorelease());
}

CallFunc::CallFunc(std::function<void()> function, Ref* target, SEL_CALLFUNC selector)
    : function_(std::move(function)), selectorTarget_(retained(target)), selector_(selector) {}

CallFunc::~CallFunc() { safeRelease(selectorTarget_); }

void CallFunc::update(float) {
    // The callback may stop this action and drop the last other hold on it.
    RefGuard self(this);
    // An empty std::function tests false here; calling one would throw std::bad_function_call.
    if (function_) {
        function_();
    } else if (selectorTarget_ && selector_) {
        (selectorTarget_->*selector_)();
    }
}

CallFunc* CallFunc::reverse() const {
    // The new action retains the target for itself, so it does not depend on this one staying
    // alive.
    return static_cast<CallFunc*>((new CallFunc(function_, selectorTarget_, selector_))->autorelease());
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return static_cast<CallFuncN*>((new CallFuncN(std::move(function), nullptr, nullptr))->autorelease());
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CALLFUNCN selector) {
    if (!target || !selector) engineLog("CallFuncN: no target or no selector; the call does nothing");
    return static_cast<CallFuncN*>((new CallFuncN(nullptr, target, selector))->autorelease());
}

CallFuncN::CallFuncN(std::function<void(Node*)> function, Ref* target, SEL_CALLFUNCN selector)
    : function_(std::move(function)), selectorTarget_(retained(target)), selector_(selector) {}

CallFuncN::~CallFuncN() { safeRelease(selectorTarget_); }

void CallFuncN::update(float) {
    // Holds the action, and with it function_, until the callback has returned, as in
    // CallFunc::update.
    RefGuard self(this);
    // This is null if the action was never started on a node, and the callback then receives null.
    Node* node = target_;
    if (function_) {
        function_(node);
    } else if (selectorTarget_ && selector_) {
        (selectorTarget_->*selector_)(node);
    }
}

CallFuncN* CallFuncN::reverse() const {
    return static_cast<CallFuncN*>((new CallFuncN(function_, selectorTarget_, selector_))->autorelease());
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    return static_cast<CallFuncO*>((new CallFuncO(std::move(function), nullptr, nullptr, object))->autorelease());
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CALLFUNCO selector, Ref* object) {
    if (!target || !selector) engineLog("CallFuncO: no target or no selector; the call does nothing");
    return static_cast<CallFuncO*>((new CallFuncO(nullptr, target, selector, object))->autorelease());
}

// Target and object are retained separately, so one Ref passed as both is held twice and released
// twice. A null object is allowed and reaches the callback as null.
CallFuncO::CallFuncO(std::function<void(Ref*)> function, Ref* target, SEL_CALLFUNCO selector, Ref* object)
    : function_(std::move(function)), selectorTarget_(retained(target)), selector_(selector), object_(retained(object)) {}

CallFuncO::~CallFuncO() {
    safeRelease(selectorTarget_);
    safeRelease(object_);
}

void CallFuncO::update(float) {
    RefGuard self(this);
    if (function_) {
        function_(object_);
    } else if (selectorTarget_ && selector_) {
        (selectorTarget_->*selector_)(object_);
    }
}

CallFuncO* CallFuncO::reverse() const {
    return static_cast<CallFuncO*>(
        (new CallFuncO(function_, selectorTarget_, selector_, object_))->autorelease());
}

}  // namespace eng
