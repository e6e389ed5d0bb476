#pragma once

#include <functional>
#include <type_traits>

#include "engine/actions/TimedAction.h"

namespace eng {

using SEL_CALLFUNC = void (Ref::*)();
using SEL_CALLFUNCN = void (Ref::*)(Node*);
using SEL_CALLFUNCO = void (Ref::*)(Ref*);

// Turn member functions of any Ref subclass into call selectors.
template <class T>
SEL_CALLFUNC callFuncSelector(void (T::*method)()) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<SEL_CALLFUNC>(method);
}
template <class T>
SEL_CALLFUNCN callFuncNSelector(void (T::*method)(Node*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<SEL_CALLFUNCN>(method);
}
template <class T>
SEL_CALLFUNCO callFuncOSelector(void (T::*method)(Ref*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<SEL_CALLFUNCO>(method);
}

// The call actions run once, in the step that reaches them. A selector's
// target is retained by the action, so the callback may take its own object
// out of the tree; reversing one gives a new action making the same call.

// Calls a function or a member function of a target.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(Ref* target, SEL_CALLFUNC selector);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static CallFunc* create(T* target, void (U::*method)()) {
        return create(static_cast<Ref*>(target), callFuncSelector(method));
    }
    ~CallFunc() override;

    void update(float t) override;
    CallFunc* reverse() const override;

protected:
    CallFunc(std::function<void()> function, Ref* target, SEL_CALLFUNC selector);

    std::function<void()> function_;
    Ref* selectorTarget_;
    SEL_CALLFUNC selector_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    static CallFuncN* create(Ref* target, SEL_CALLFUNCN selector);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static CallFuncN* create(T* target, void (U::*method)(Node*)) {
        return create(static_cast<Ref*>(target), callFuncNSelector(method));
    }
    ~CallFuncN() override;

    void update(float t) override;
    CallFuncN* reverse() const override;

protected:
    CallFuncN(std::function<void(Node*)> function, Ref* target, SEL_CALLFUNCN selector);

    std::function<void(Node*)> function_;
    Ref* selectorTarget_;
    SEL_CALLFUNCN selector_;
};

// Calls with an object that the action keeps alive until it goes.
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);
    static CallFuncO* create(Ref* target, SEL_CALLFUNCO selector, Ref* object);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static CallFuncO* create(T* target, void (U::*method)(Ref*), Ref* object) {
        return create(static_cast<Ref*>(target), callFuncOSelector(method), object);
    }
    ~CallFuncO() override;

    Ref* getObject() const { return object_; }

    void update(float t) override;
    CallFuncO* reverse() const override;

protected:
    CallFuncO(std::function<void(Ref*)> function, Ref* target, SEL_CALLFUNCO selector, Ref* object);

    std::function<void(Ref*)> function_;
    Ref* selectorTarget_;
    SEL_CALLFUNCO selector_;
    Ref* object_;
};

}  // namespace eng
