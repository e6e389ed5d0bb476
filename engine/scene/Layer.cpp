/*
 * Keeps a layer's settings for touches and the back key in step with the director's touch and key
 * dispatchers. The setters record a setting at any time but reach a dispatcher only while the node
 * is running; onEnter and onExit apply whatever has been recorded. Touch changes go through the
 * virtual register and unregister methods, so an override serves both the setters and the enter
 * and exit path.
 */
#include "engine/scene/Layer.h"

#include "engine/director/Director.h"
#include "engine/touch/KeyDispatcher.h"
#include "engine/touch/TouchDispatcher.h"

namespace eng {

Layer* Layer::create() {
    auto* l = new Layer();
    if (l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

Layer::~Layer() {
    // Normally gone at exit already; a layer freed while still registered
    // must not leave a dangling delegate behind.
    Director& d = Director::getInstance();
    d.getTouchDispatcher().removeDelegate(this);
    d.getKeyDispatcher().removeDelegate(this);
}

bool Layer::init() {
    // With the anchor ignored for position, the layer's origin corner sits at its position, while
    // scale and rotation still pivot on the centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterFromTouchDispatcher() { Director::getInstance().getTouchDispatcher().removeDelegate(this); }

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (!running_) return;
    if (enabled) registerWithTouchDispatcher();
    else unregisterFromTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // The dispatcher is given the priority at registration, so a running layer is dropped and
    // added again to pass on the new one.
    if (touchEnabled_ && running_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_ && running_) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setBackKeyEnabled(bool enabled) {
    if (backKeyEnabled_ == enabled) return;
    backKeyEnabled_ = enabled;
    if (!running_) return;
    KeyDispatcher& keys = Director::getInstance().getKeyDispatcher();
    if (enabled) keys.addDelegate(this);
    else keys.removeDelegate(this);
}

void Layer::onEnter() {
    // Comes before Node::onEnter, which enters the children, so this layer's touch delegate is
    // added ahead of theirs.
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
    if (backKeyEnabled_) Director::getInstance().getKeyDispatcher().addDelegate(this);
}

void Layer::onExit() {
    if (touchEnabled_) unregisterFromTouchDispatcher();
    if (backKeyEnabled_) Director::getInstance().getKeyDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace eng
