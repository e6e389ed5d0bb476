#pragma once

#include <functional>
#include <type_traits>

#include "engine/scene/Node.h"

namespace eng {

using SEL_MenuHandler = void (Ref::*)(Ref*);

template <class T>
SEL_MenuHandler menuSelector(void (T::*method)(Ref*)) {
    static_assert(std::is_base_of_v<Ref, T>);
    return static_cast<SEL_MenuHandler>(method);
}

// Something a menu can press. Activation calls the target's selector with
// the item, or the callback when one is set instead. The target is not
// retained: it is normally the layer that owns the menu.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static MenuItem* create(T* target, void (U::*method)(Ref*)) {
        return create(static_cast<Ref*>(target), menuSelector(method));
    }

    bool init() override;
    virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    // Either may be changed at any time, also from inside the activation.
    void setTarget(Ref* target, SEL_MenuHandler selector);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    void setTarget(T* target, void (U::*method)(Ref*)) {
        setTarget(static_cast<Ref*>(target), menuSelector(method));
    }
    void setCallback(Callback callback);
    Ref* getTarget() const { return target_; }
    SEL_MenuHandler getSelector() const { return selector_; }

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // Called by the menu: the finger came onto the item, left it, or was
    // lifted on it.
    virtual void selected();
    virtual void unselected();
    virtual void activate();

    // The item's area in its parent's space.
    Rect rect() const;

protected:
    Ref* target_ = nullptr;
    SEL_MenuHandler selector_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace eng
