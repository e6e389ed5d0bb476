/*
 * Implements the scene tree: child ownership, transforms, enter and exit callbacks, drawing order,
 * and the link to the scheduler and action manager. A parent holds one reference to each child,
 * and children_ stays sorted by z order, which visit relies on to draw in a single pass. Callbacks
 * may rearrange the tree while it is being walked, so the walks over children for enter, exit and
 * cleanup use a retained copy of the list. Timers and actions of a node that is not running start
 * paused, and onEnter resumes them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace eng {

namespace {
// One counter serves all nodes, so a later insertion gets a higher number whichever parent it goes
// to.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}
Scheduler& scheduler() { return Director::getInstance().getScheduler(); }
ActionManager& actions() { return Director::getInstance().getActionManager(); }
}  // namespace

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // Someone else may still hold the child, so its back pointer is cleared before the
        // reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    safeRelease(userObject_);
    // Scheduled callbacks hold a plain pointer to this node and must not outlive it.
    scheduler().unscheduleAllForTarget(this);
}

bool Node::init() { return true; }

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextArrival();
    // upper_bound places the child after siblings of equal z. With children at z 0, 0, 5, a new
    // one at 0 lands at index 2, just before the 5. This needs children_ to be sorted already.
    auto pos = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(pos, child);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        engineLog("Node::addChild: null child");
        return;
    }
    // A cycle would make the walks along parent_ endless and leave the nodes holding each other.
    if (child == this || child->isAncestorOf(this)) {
        engineLog("Node::addChild: a node cannot be added under itself");
        return;
    }
    // The old parent may hold the last reference, and detaching gives it up before this node has
    // taken its own.
    RefGuard guard(child);
    if (child->parent_) {
        engineLog("Node::addChild: child already has a parent; detaching it first");
        child->removeFromParentAndCleanup(false);
    }
    child->retain();
    insertChild(child, zOrder);
    child->tag_ = tag;
    child->parent_ = this;
    // Runs once parent_ and the list are set, so the child's callbacks already see their place in
    // the tree. A parent that is not running leaves this to its own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // Keeps the child alive through its callbacks and the final release, which may drop the last
    // outside reference.
    RefGuard guard(child);
    if (child->running_) {
        // The exit callbacks and cleanup run while the child is still attached, so they can still
        // reach the parent.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may itself have rearranged the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a callback already removed the child, the parent's reference went with it; releasing
    // again would drop one that belongs to someone else.
    if (it == children_.end()) return;
    (void)index;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* c = getChildByTag(tag);
    if (!c) {
        engineLog("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // removeChild edits children_ and runs callbacks that may remove siblings. The retained copy
    // keeps the pointers valid, and removeChild ignores a child that has already gone.
    std::vector<Node*> old = children_;
    for (Node* c : old) c->retain();
    for (Node* c : old) removeChild(c, cleanup);
    for (Node* c : old) c->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The parent's reference carries over, so nothing is retained or released. Even with an
    // unchanged z, the child moves behind its equals in the list and is drawn after them.
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* p = node ? node->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

AffineTransform Node::nodeToParentTransform() const {
    // Clockwise on screen is a negative angle in the y-up plane.
    const double rad = -static_cast<double>(rotation_) * M_PI / 180.0;
    float c = 1.f, s = 0.f;
    if (rotation_ != 0.f) {
        c = static_cast<float>(std::cos(rad));
        s = static_cast<float>(std::sin(rad));
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    const Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += ap;
    // Chosen so the anchor point lands on pos after scaling and rotation. With scale 2, no
    // rotation, anchor at 50 points and position 100, tx is 100 - 2 * 50 = 0, and the anchor maps
    // to 0 + 2 * 50 = 100. With the anchor ignored, pos becomes 150 and tx 50.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform goes on the left, the same order in which visit builds its world
    // transform on the way down.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered by
    // addChild. It is not in the copy below, so it does not enter twice.
    running_ = true;
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        // An earlier sibling's callback may have moved this child away; its place in the tree is
        // then no longer this node's concern.
        if (c->parent_ == this) c->onEnter();
    }
    for (Node* c : kids) c->release();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
    }
    for (Node* c : kids) c->release();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onExitTransitionDidStart();
    }
    for (Node* c : kids) c->release();
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added from their callbacks is not entered under
    // a node that is leaving.
    running_ = false;
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) {
        if (c->parent_ == this) c->onExit();
    }
    for (Node* c : kids) c->release();
}

// Drops actions and timers for the whole subtree, whereas onExit merely pauses them for a later
// onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> kids = children_;
    for (Node* c : kids) c->retain();
    for (Node* c : kids) c->cleanup();
    for (Node* c : kids) c->release();
}

void Node::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    RefGuard guard(this);
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    std::size_t i = 0;
    // Children with negative z are drawn beneath this node and the rest on top: z -1, 0, 3 gives
    // -1, the node itself, 0, 3. Indexing with a fresh size check avoids iterators that a change
    // to children_ would invalidate.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(ctx, world);
    draw(ctx, world);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, world);
}

void Node::draw(RenderContext&, const AffineTransform&) {}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The scheduler remembers a pause even for a node with nothing running yet.
    actions().addAction(action, this, !running_ || scheduler().isTargetPaused(this));
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, const_cast<Node*>(this)); }
unsigned Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // Passing !running_ starts the timer paused, so a node set up before it enters the tree gets
    // no ticks until onEnter resumes it.
    scheduler().schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.f, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) { scheduler().unschedule(selector, this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const { return scheduler().isScheduled(selector, const_cast<Node*>(this)); }

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(callback), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

void Node::unscheduleAllSelectors() { scheduler().unscheduleAllForTarget(this); }

void Node::scheduleUpdate(int priority) {
    // The lambda calls the virtual update, so a subclass's override is what runs. It captures a
    // bare this, which is why the destructor unschedules everything.
    scheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

bool Node::isUpdateScheduled() const { return scheduler().hasUpdate(const_cast<Node*>(this)); }

void Node::update(float) {}

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

}  // namespace eng
