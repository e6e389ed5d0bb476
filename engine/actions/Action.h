#pragma once

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Base of every action. The action manager starts an action on its target,
// steps it every tick with the elapsed time and stops it when it is done.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    ~Action() override;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Ends the action; it no longer refers to its target afterwards.
    virtual void stop();
    // dt: seconds since the previous step.
    virtual void step(float dt);
    // t: progress 0..1.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

}  // namespace eng
