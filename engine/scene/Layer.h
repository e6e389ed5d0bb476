#pragma once

#include "engine/scene/Node.h"
#include "engine/touch/TouchDelegate.h"

namespace eng {

// A full-window node that can take touches and the back key. Touches are
// registered when the layer enters and dropped when it exits.
class Layer : public Node, public TouchDelegate, public BackKeyDelegate {
public:
    static constexpr int kDefaultTouchPriority = 0;

    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    void setBackKeyEnabled(bool enabled);
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    // Override to register differently (a pop-up registers at -129, say).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterFromTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    bool touchEnabled_ = false;
    int touchPriority_ = kDefaultTouchPriority;
    bool swallowsTouches_ = true;
    bool backKeyEnabled_ = false;
};

}  // namespace eng
