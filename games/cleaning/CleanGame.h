#pragma once

#include "engine/base/Geometry.h"
#include "frame/MiniGameBase.h"
#include "games/common/OneTouch.h"

namespace eng {
class Sprite;
}

class MiniGameBase;
class TidyUpTool;
class TidyUpToolTip;

// The salon cleaning's first step: five dirty tools slide in to random
// places and the player drags each onto its outline, a heart each. The
// layer also builds the salon mirror (its dirt and ten bulbs, 3 or 4 of
// them broken), which it hands on to CleanGame1 as that layer's user
// object after the fifth heart.
class CleanGame : public MiniGameBase {
public:
    static constexpr int kBulbSpots = 10;
    static constexpr int kToolZ = 4;
    static constexpr int kHeldToolZ = 88;
    static constexpr float kSnapTime = 0.25f;
    static constexpr float kReturnTime = 0.5f;

    bool init() override;

    void initMirror();
    // The salon mirror: its dirt and ten bulbs, the given number of them
    // broken, drawn at random onto the spots.
    static eng::Sprite* createMirror(int brokenBulbs);
    void initTidyUpTools();
    // A bulb spot in the mirror's own space; (0, 0) outside 0 to 9.
    static eng::Vec2 getBulbPsInMirrorWithIdx(int spot);
    void tidyUpSuccess(TidyUpTool* tool, TidyUpToolTip* outline);
    // The end of a tool's snap or glide home.
    void resetTutZorder(eng::Node* node);

    void addHeartOverHander() override;
    void transitionInActionOver() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    // The tools still to tidy.
    int targetsLeft = 0;
    TidyUpTool* getDraggedTool() const { return draggedTool_; }
    eng::Sprite* getMirror() const;

protected:
    // Builds CleanGame1 in this layer's place with the mirror as its user
    // object; null when it could not be built (home then).
    virtual MiniGameBase* handOver();

private:
    TidyUpTool* toolAt(const eng::Vec2& at) const;
    TidyUpToolTip* outlineFor(const TidyUpTool* tool) const;

    TidyUpTool* draggedTool_ = nullptr;
    OneTouch finger_;
    int placedTools_ = 0;
};
