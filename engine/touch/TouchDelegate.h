#pragma once

namespace eng {

class Touch;

// A targeted touch delegate: began says whether it claims the touch; the
// other calls come only for claimed touches. Implementers must also derive
// from Ref (the dispatcher holds them while it calls them).
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

class BackKeyDelegate {
public:
    virtual ~BackKeyDelegate() = default;
    virtual void backKeyPressed() {}
};

}  // namespace eng
