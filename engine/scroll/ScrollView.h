#pragma once

#include "engine/scene/Layer.h"

namespace eng {

class ScrollViewDelegate;

enum class ScrollDirection { None, Horizontal, Vertical, Both };

// A window of viewSize onto a larger container. The container's position is
// the content offset: (0, 0) puts its lower-left corner on the view's. A
// drag moves it with the finger once the touch has travelled the drag
// threshold; after release it glides on, slowing down, and springs back
// inside its bounds. Touches are taken at priority 0 and not swallowed, so
// layers behind the view still see them.
class ScrollView : public Layer {
public:
    static constexpr float kBounceDuration = 0.15f;
    // Share of the glide speed kept per 1/60 s.
    static constexpr float kDecelerationRate = 0.95f;
    // Glides below this speed (points per 1/60 s) stop.
    static constexpr float kStopSpeed = 0.5f;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    virtual bool initWithViewSize(const Size& viewSize, Node* container);
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // The node that scrolls; a new one replaces the old as a child.
    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setContainerSize(const Size& size);
    Size getContainerSize() const;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    // Without bounce the container never leaves its bounds.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    bool isClippingToBounds() const { return clipping_; }

    // A direct set stops any glide or animation; animated takes kBounceDuration.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves there evenly over duration seconds of engine time.
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    // Offsets with the container's far edges on the view's edges. A
    // container smaller than the view has one offset in that axis: flush
    // left, and flush with the top.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    bool isAnimatingOffset() const;
    bool isDecelerating() const { return decelerating_; }

    // Keeps the view's centre over the same content point.
    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float s) { minScale_ = s; }
    void setMaxScale(float s) { maxScale_ = s; }

    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // A touch is held (and, once past the threshold, moves the container).
    bool isDragging() const { return tracking_; }
    bool isTouchMoved() const { return touchMoved_; }
    // The view's rectangle in world space.
    Rect getViewRect() const;
    bool isPointInView(const Vec2& worldPoint) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // Leaving the dispatcher (touches off, exit) ends the touch in progress.
    void unregisterFromTouchDispatcher() override;

    void visit(RenderContext& ctx, const AffineTransform& parentToWorld) override;

protected:
    // After every move of the container, before the delegate hears of it.
    virtual void onScrolled() {}
    // Ends the touch in progress without the effects of a lift.
    virtual void cancelTracking();
    bool isShownInTree() const;
    bool isTrackingTouch(const Touch* touch) const;

    // Moves the container and reports it.
    void applyOffset(const Vec2& offset);
    Vec2 clampOffset(const Vec2& offset) const;
    void relocateContainer(bool animated);
    void notifyScrolled();

private:
    friend class ContentOffsetAnimation;
    void startDeceleration();
    void stopDeceleration();
    void decelerate(float dt);
    void stopOffsetAnimation();

    Size viewSize_;
    Node* container_ = nullptr;
    ScrollViewDelegate* delegate_ = nullptr;
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    float minScale_ = 1.f;
    float maxScale_ = 1.f;

    bool tracking_ = false;
    int touchId_ = -1;
    bool touchMoved_ = false;
    Vec2 touchPoint_;   // last point that moved the container, node space
    Vec2 beganWorld_;   // where the touch began, world space
    Vec2 scrollDistance_;  // last move, points per 1/60 s
    bool decelerating_ = false;
};

}  // namespace eng
