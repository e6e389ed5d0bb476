#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/ColorsDragSprite.h"
#include "frame/MiniGameLayout.h"
#include "frame/PatternDragSprite.h"
#include "games/StepFixture.h"
#include "games/beauty/NailSalon.h"
#include "games/beauty/Pedicure2.h"

// The nail steps with their protected parts in reach of the tests.
class NailSalonProbe : public NailSalon {
public:
    using NailSalon::armatures;
    using NailSalon::isSuccessOver;
    using NailSalon::buff;
    using NailSalon::claimTouch;
    using NailSalon::nextStepButton;
    using NailSalon::toolRest;
    using NailSalon::transitionInAction;
    bool polling() const { return isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer)); }
    bool finished() { return isStepFinished(); }
};

class Pedicure2Probe : public Pedicure2 {
public:
    using Pedicure2::armatures;
    using Pedicure2::isSuccessOver;
    using Pedicure2::buff;
    using Pedicure2::nextStepButton;
    using Pedicure2::toolRest;
    bool polling() const { return isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer)); }
    bool finished() { return isStepFinished(); }
};

// A nail step on the placeholder content (hard-edged pictures, the real
// panels and armatures). The helpers drag the tool from its rest so that
// its working point runs through world points, one move a frame at the
// given speed, as a player would.
class NailTest : public StepTest {
protected:
    static constexpr double kFast = 2400.0;  // 40 units a frame

    static eng::Vec2 worldOf(const eng::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    static double lengthOf(const std::vector<eng::Vec2>& path) {
        double n = 0;
        for (std::size_t i = 1; i < path.size(); ++i) n += path[i - 1].distance(path[i]);
        return n;
    }
    // The finger takes the tool where it rests and moves it so that its
    // working point passes the points.
    static void work(StepLayer* step, const std::vector<eng::Vec2>& points, double speed = kFast) {
        ASSERT_NE(step->tool, nullptr);
        const eng::Vec2 grip = worldOf(step->tool);
        const eng::Vec2 offset = step->brushWorldPosition() - grip;
        std::vector<eng::Vec2> path = {grip};
        for (const eng::Vec2& p : points) path.push_back(p - offset);
        drag(path, std::max(0.05, lengthOf(path) / speed));
    }
    // Back and forth across a rectangle, rows `gap` apart, reaching past
    // its sides by `margin`.
    static std::vector<eng::Vec2> rows(const eng::Rect& r, float gap, float margin) {
        std::vector<eng::Vec2> out;
        bool right = true;
        for (float y = r.getMinY() + gap / 2; y < r.getMaxY() + gap / 2; y += gap, right = !right) {
            const float yy = std::min(y, r.getMaxY() - 2.f);
            out.push_back({right ? r.getMinX() - margin : r.getMaxX() + margin, yy});
            out.push_back({right ? r.getMaxX() + margin : r.getMinX() - margin, yy});
        }
        return out;
    }
    // Wiggles of +-reach across a point, n times.
    static std::vector<eng::Vec2> wiggle(const eng::Vec2& at, float reach, int n) {
        std::vector<eng::Vec2> out = {at};
        for (int i = 0; i < n; ++i) {
            out.push_back(at + eng::Vec2(reach, 0));
            out.push_back(at - eng::Vec2(reach, 0));
        }
        out.push_back(at);
        return out;
    }
    static eng::Vec2 nextStepButtonAt() {
        const minigame::Visible v = minigame::visible();
        return {v.right() - 48 - 5, v.top() - 48 - 25};
    }
    static bool coverShown(const eng::Node* layer) {
        for (const eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kTransitionZ) return true;
        return false;
    }
    static int alphaAt(const eng::RenderTexture* rt, int x, int y) { return fixtures::rtPixel(*rt, x, y).a; }
    static eng::Color4B pixelAt(const eng::RenderTexture* rt, int x, int y) { return fixtures::rtPixel(*rt, x, y); }

    // The shares of a texture's pixels carrying paint.
    static double paintedShare(const eng::RenderTexture* rt) {
        const int w = rt->getPixelsWide(), h = rt->getPixelsHigh();
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += alphaAt(rt, x, y) > 10;
        return static_cast<double>(n) / (w * h);
    }

    // The sub-step's texture in world space.
    static eng::Rect area(const ColourPanelStep* s) {
        return s->canvas ? s->canvas->nodeToWorldTransform().apply(s->paintRect) : s->paintRect;
    }
    // Each sub-step's work, done by drags.
    static void clipAll(NailStep* s) { work(s, rows(area(s), 20, 30)); }
    static void colourAll(NailStep* s) { work(s, rows(area(s), 20, 30)); }
    static void patternStroke(NailStep* s) {
        const eng::Rect r = area(s);
        work(s, {{r.getMidX() - 120, r.getMidY()}, {r.getMidX() + 120, r.getMidY()},
                 {r.getMidX() + 120, r.getMidY() + 40}, {r.getMidX() - 120, r.getMidY() + 40}});
    }
    // Over each rough nail in turn, wiggling across it (moves of 50 units).
    static void buffAll(NailStep* s, int wiggles = 14) {
        std::vector<eng::Vec2> path;
        for (std::size_t i = 0; i < s->roughNailCount(); ++i) {
            const std::vector<eng::Vec2> w = wiggle(worldOf(s->roughNailAt(i)), 25, wiggles);
            path.insert(path.end(), w.begin(), w.end());
        }
        work(s, path);
    }
};
