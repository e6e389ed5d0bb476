/*
 * Moves a container node behind a fixed-size window by finger, by timed animation or by a glide
 * that slows down. These paths meet in applyOffset, which positions the container, clamps it when
 * bouncing is off and reports the scroll. A touch stops movement under way and starts dragging
 * past a threshold; its release starts a glide from the last step, or brings the container back
 * within its limits. Setting an offset from outside first stops both the animation and the glide,
 * which would otherwise overwrite it on a later tick.
 */
#include "engine/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/TimedAction.h"
#include "engine/base/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/scroll/DragDistance.h"
#include "engine/scroll/ScrollViewDelegate.h"
#include "engine/touch/Touch.h"

namespace eng {

namespace {
constexpr int kOffsetAnimationTag = 0x5c011;
const char* const kDecelerateKey = "eng.scroll.decelerate";
}  // namespace

// Runs on the scroll view itself and moves the offset through the view, so
// each step is reported like any other scroll.
class ContentOffsetAnimation : public ActionInterval {
public:
    static ContentOffsetAnimation* create(float duration, const Vec2& to) {
        return static_cast<ContentOffsetAnimation*>((new ContentOffsetAnimation(duration, to))->autorelease());
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        view_ = dynamic_cast<ScrollView*>(target);
        // Read at the start of the run, not in create, so the movement begins from wherever the
        // container is by then.
        if (view_) from_ = view_->getContentOffset();
    }
    void update(float t) override {
        // On a target that is not a ScrollView, and after stop, view_ is null and the step does
        // nothing.
        if (view_) view_->applyOffset(lerp(from_, to_, t));
    }
    void stop() override {
        view_ = nullptr;
        ActionInterval::stop();
    }

private:
    ContentOffsetAnimation(float duration, const Vec2& to) : ActionInterval(duration), to_(to) {}
    ScrollView* view_ = nullptr;
    Vec2 from_;
    Vec2 to_;
};

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* v = new ScrollView();
    if (v->initWithViewSize(viewSize, container)) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    touchPriority_ = 0;
    swallowsTouches_ = false;
    touchEnabled_ = true;
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = Size(std::max(0.f, size.width), std::max(0.f, size.height));
    Layer::setContentSize(viewSize_);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    // Placed by its lower-left corner and scaled around it, the container has a position that is
    // the scroll offset itself, at whatever zoom.
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setAnchorPoint(Vec2(0.f, 0.f));
    container_->setPosition(Vec2(0.f, 0.f));
    addChild(container_);
}

void ScrollView::setContainerSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

Size ScrollView::getContainerSize() const { return container_ ? container_->getContentSize() : Size(); }

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

// Never below the minimum, which std::clamp in clampOffset relies on. With a view 200 high,
// content 500 high gives y from -300 (top shown) to 0 (bottom shown); content 120 high gives 80
// for both limits, which pins it to the top.
Vec2 ScrollView::maxContainerOffset() const {
    Vec2 mn = minContainerOffset();
    return Vec2(std::max(0.f, mn.x), std::max(0.f, mn.y));
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2();
    const Size& c = container_->getContentSize();
    // The limits use the scaled size, so they shift with the zoom.
    const float w = c.width * container_->getScaleX();
    const float h = c.height * container_->getScaleY();
    // Wider content: it may go left until its right edge meets the view's.
    // Narrower: it stays flush left (offset 0). Taller content likewise;
    // shorter content stays flush with the top.
    const float x = w > viewSize_.width ? viewSize_.width - w : 0.f;
    const float y = viewSize_.height - h;
    return Vec2(x, y);
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 mn = minContainerOffset();
    const Vec2 mx = maxContainerOffset();
    return Vec2(std::clamp(offset.x, mn.x, mx.x), std::clamp(offset.y, mn.y, mx.y));
}

bool ScrollView::isAnimatingOffset() const { return getActionByTag(kOffsetAnimationTag) != nullptr; }

void ScrollView::notifyScrolled() {
    // The hook or the delegate may release the last reference to this view; the guard keeps it
    // alive until both have returned.
    RefGuard self(this);
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!container_) return;
    // With bouncing on, the offset may pass the limits; relocateContainer brings it back later.
    container_->setPosition(bounceable_ ? offset : clampOffset(offset));
    notifyScrolled();
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopOffsetAnimation();
    stopDeceleration();
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopOffsetAnimation();
    stopDeceleration();
    if (duration <= 0.f) {
        applyOffset(offset);
        return;
    }
    Action* a = ContentOffsetAnimation::create(duration, offset);
    a->setTag(kOffsetAnimationTag);
    runAction(a);
}

void ScrollView::stopOffsetAnimation() { stopActionByTag(kOffsetAnimationTag); }

float ScrollView::getZoomScale() const { return container_ ? container_->getScale() : 1.f; }

void ScrollView::setZoomScale(float scale) {
    if (!container_) return;
    // Ordering the two limits keeps std::clamp valid even when minScale_ is larger than maxScale_.
    scale = std::clamp(scale, std::min(minScale_, maxScale_), std::max(minScale_, maxScale_));
    // getScale reports only the x scale, so y is compared too; a container scaled unevenly still
    // gets evened out.
    if (scale == container_->getScale() && scale == container_->getScaleY()) return;
    // The content point under the view's centre stays there.
    const Vec2 centre(viewSize_.width / 2.f, viewSize_.height / 2.f);
    const Vec2 offset = getContentOffset();
    // Undoes offset and scale to find the content point at the centre. For a view 200 wide at
    // offset -100 and scale 1, that is x = 200; at scale 2 the new offset is 100 - 400 = -300,
    // which puts the point at 100 again.
    const Vec2 contentPoint((centre.x - offset.x) / container_->getScaleX(),
                            (centre.y - offset.y) / container_->getScaleY());
    container_->setScale(scale);
    // Near an edge the clamping may win over keeping the centre. The scroll is reported before the
    // zoom.
    applyOffset(Vec2(centre.x - contentPoint.x * scale, centre.y - contentPoint.y * scale));
    if (delegate_) {
        RefGuard self(this);
        delegate_->scrollViewDidZoom(this);
    }
}

Rect ScrollView::getViewRect() const {
    return nodeToWorldTransform().apply(Rect(0, 0, viewSize_.width, viewSize_.height));
}

bool ScrollView::isPointInView(const Vec2& worldPoint) const {
    // Compared in the view's own space, so a rotated or scaled view is hit by its real shape.
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool ScrollView::isShownInTree() const {
    // Hiding a node leaves its children's own flags as they were, so the whole chain of parents
    // has to be checked.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::isTrackingTouch(const Touch* touch) const { return tracking_ && touch && touch->getId() == touchId_; }

bool ScrollView::touchBegan(Touch* touch) {
    // One finger at a time: while a touch is tracked, further ones are refused.
    if (tracking_ || !container_ || !isShownInTree()) return false;
    if (!isPointInView(touch->getLocation())) return false;
    // A finger on a moving list catches it.
    stopDeceleration();
    stopOffsetAnimation();
    tracking_ = true;
    touchId_ = touch->getId();
    touchMoved_ = false;
    beganWorld_ = touch->getLocation();
    touchPoint_ = convertToNodeSpace(touch->getLocation());
    // Cleared so that a touch that never drags cannot reuse the speed of an earlier one.
    scrollDistance_ = Vec2();
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!touchMoved_) {
        // Measured from the first contact in world points, so the view's own scale does not change
        // how far the finger must travel.
        if (!isBeyondDragThreshold(touch->getLocation() - beganWorld_)) return;
        // The container starts following from here, without a jump.
        touchMoved_ = true;
        touchPoint_ = point;
        return;
    }
    Vec2 delta = point - touchPoint_;
    touchPoint_ = point;
    switch (direction_) {
        case ScrollDirection::Vertical: delta.x = 0.f; break;
        case ScrollDirection::Horizontal: delta.y = 0.f; break;
        case ScrollDirection::None: delta = Vec2(); break;
        case ScrollDirection::Both: break;
    }
    const Vec2 before = getContentOffset();
    applyOffset(before + delta);
    // Takes the distance really moved, after clamping. Pushing against an edge without bounce
    // gives zero here, so no glide follows the release.
    scrollDistance_ = getContentOffset() - before;
}

void ScrollView::touchEnded(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    const bool moved = touchMoved_;
    tracking_ = false;
    touchMoved_ = false;
    touchId_ = -1;
    // A tap, or a drag whose last step moved nothing, does not glide; it may still have caught the
    // container outside its limits, so that is put right.
    if (moved && scrollDistance_ != Vec2()) startDeceleration();
    else relocateContainer(true);
}

void ScrollView::touchCancelled(Touch* touch) {
    if (!tracking_ || touch->getId() != touchId_) return;
    cancelTracking();
}

void ScrollView::cancelTracking() {
    if (!tracking_) return;
    tracking_ = false;
    touchMoved_ = false;
    touchId_ = -1;
    relocateContainer(true);
}

void ScrollView::unregisterFromTouchDispatcher() {
    Layer::unregisterFromTouchDispatcher();
    // Without registration the end of the touch may never arrive, and a leftover tracking_ would
    // make touchBegan refuse every later finger.
    cancelTracking();
}

void ScrollView::relocateContainer(bool animated) {
    const Vec2 offset = getContentOffset();
    const Vec2 inside = clampOffset(offset);
    if (inside == offset) return;
    // A view that is not running jumps straight to the limit instead of starting an animation.
    if (animated && running_) setContentOffsetInDuration(inside, kBounceDuration);
    else setContentOffset(inside, false);
}

void ScrollView::startDeceleration() {
    decelerating_ = true;
    // Interval 0 runs this on every tick. The callback holds a bare this, so the timer must not
    // outlive the view.
    schedule([this](float dt) { decelerate(dt); }, kDecelerateKey, 0.f);
}

void ScrollView::stopDeceleration() {
    if (!decelerating_) return;
    decelerating_ = false;
    unschedule(kDecelerateKey);
}

void ScrollView::decelerate(float dt) {
    if (!decelerating_ || tracking_) {
        stopDeceleration();
        return;
    }
    // The last drag step is treated as the distance for 1/60 s. A tick of 1/30 s gives frames = 2:
    // it moves twice that distance and applies the slowing rate squared, so the glide slows alike
    // at different tick rates.
    const float frames = dt * 60.f;
    const Vec2 before = getContentOffset();
    applyOffset(before + scrollDistance_ * frames);
    scrollDistance_ = scrollDistance_ * std::pow(kDecelerationRate, frames);
    const Vec2 now = getContentOffset();
    const bool outside = clampOffset(now) != now;
    // Without bounce, applyOffset clamps, so a glide that reaches the edge shows up as no movement
    // rather than as being outside.
    const bool blocked = !bounceable_ && now == before;
    if (scrollDistance_.length() < kStopSpeed || outside || blocked) {
        stopDeceleration();
        // After a bounce past the edge this animates back to the limit; inside the limits it does
        // nothing.
        relocateContainer(true);
    }
}

void ScrollView::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
    if (!visible_) return;
    if (!clipping_) {
        Node::visit(ctx, parentToWorld);
        return;
    }
    const AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    const Rect px = ctx.getDesignToPixel().concat(toWorld).apply(Rect(0, 0, viewSize_.width, viewSize_.height));
    const PixelRect old = ctx.getClipRect();
    PixelRect clip;
    // Intersected with the current clip, so a nested view cannot draw outside its outer one: an
    // old range of 0 to 300 and a view from 200 to 400 leave 200 to 300.
    clip.x0 = std::max(old.x0, static_cast<int>(std::lround(px.getMinX())));
    clip.y0 = std::max(old.y0, static_cast<int>(std::lround(px.getMinY())));
    clip.x1 = std::min(old.x1, static_cast<int>(std::lround(px.getMaxX())));
    clip.y1 = std::min(old.y1, static_cast<int>(std::lround(px.getMaxY())));
    if (clip.empty()) return;  // nothing of the view is on the target
    ctx.setClipRect(clip);
    // Gets the parent's transform, not toWorld, since the node's own transform would otherwise be
    // applied twice.
    Node::visit(ctx, parentToWorld);
    // Put back so that what is drawn after this view is not cut to its window.
    ctx.setClipRect(old);
}

}  // namespace eng
