#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/RenderTexture.h"
#include "games/StepFixture.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/common/StepLayer.h"

// The salon cleaning's later steps on small hard-edged pictures of the
// test's own, so that a few strokes cover them: an 8 x 8 square brush (16
// units sprayed, 32 wiped), 64 x 48 targets, waters, table hair and mirror
// dirt; the placeholders for the rest (the mirror, its bulbs, the spray
// bottle).
class CleaningTest : public StepTest {
protected:
    using StepTest::StepTest;

    static constexpr int kW = 64;
    static constexpr int kH = 48;

    void SetUp() override {
        StepTest::SetUp();
        writePicture("comm_brush.png", 8, 8);
        for (const char* name : {"cg_scissors.png", "cg_comb.png", "cg_hairDirt_table.png", "cg_mirror_dirt.png"})
            writePicture(name, kW, kH, eng::Color4B(120, 90, 60, 255));
        for (const char* name : {"cg_scissorsWater.png", "cg_combWater.png", "cg_mirror_water.png"})
            writePicture(name, kW, kH, eng::Color4B(60, 160, 240, 160));
        for (const char* name : {"cg_hairDirt_scissors.png", "cg_hairDirt_comb.png"})
            writePicture(name, 40, 30, eng::Color4B(80, 50, 20, 255));
        writePicture("ct_cleanRag.png", 40, 30, eng::Color4B(240, 100, 140, 255));
        writePicture("ct_cleanRag1.png", 40, 30, eng::Color4B(120, 130, 200, 255));
    }

    // A mirror as the tidy-up makes it, kept alive until the test ends.
    eng::Sprite* mirrorWith(int broken) {
        eng::Sprite* mirror = CleanGame::createMirror(broken);
        kept_.push_back(std::make_unique<eng::RefGuard>(mirror));
        return mirror;
    }
    template <class T>
    static std::vector<T*> childrenOf(const eng::Node* node) {
        std::vector<T*> out;
        if (!node) return out;
        for (eng::Node* child : node->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        return out;
    }
    static std::vector<MirrorBulb*> bulbsOf(const eng::Node* node, MirrorBulbStatus status) {
        std::vector<MirrorBulb*> out;
        for (MirrorBulb* bulb : childrenOf<MirrorBulb>(node))
            if (bulb->getMirrorBulbStatus() == status) out.push_back(bulb);
        return out;
    }

    // The brush along the points (world), by a drag of the tool from where
    // it lies: the finger keeps the tool's offset from the brush.
    // The brush first goes sideways, then up or down to the path's start,
    // so that its way there only crosses what the path crosses anyway.
    static void sweep(const StepLayer* step, const std::vector<eng::Vec2>& brushPath, double seconds) {
        const eng::Vec2 grab = step->tool->getParent()->convertToWorldSpace(step->tool->getPosition());
        const eng::Vec2 from = step->brushWorldPosition();
        const eng::Vec2 offset = from - grab;
        std::vector<eng::Vec2> finger = {grab};
        if (!brushPath.empty()) finger.push_back(eng::Vec2(brushPath.front().x, from.y) - offset);
        for (const eng::Vec2& b : brushPath) finger.push_back(b - offset);
        drag(finger, seconds);
    }
    // Rows across a box, one every `every` units, from its bottom to its top.
    static std::vector<eng::Vec2> rows(const eng::Rect& box, float every, float margin = 12.f) {
        std::vector<eng::Vec2> out;
        bool right = true;
        for (float y = box.getMinY() + every / 2.f; y < box.getMaxY() + every / 2.f; y += every) {
            out.push_back({right ? box.getMinX() - margin : box.getMaxX() + margin, y});
            out.push_back({right ? box.getMaxX() + margin : box.getMinX() - margin, y});
            right = !right;
        }
        return out;
    }
    // Brush rows over a box, each as wide as a stamp (s), leaving a band
    // of the given height at its top.
    static std::vector<eng::Vec2> rowsLeaving(const eng::Rect& box, float s, float band) {
        std::vector<float> ys;
        for (float y = box.getMinY() + s / 2; y + s / 2 <= box.getMaxY() - band; y += s) ys.push_back(y);
        const float last = box.getMaxY() - band - s / 2;
        if (ys.empty() || ys.back() != last) ys.push_back(last);
        // The turns lie a brush's width beyond the box.
        std::vector<eng::Vec2> path;
        bool right = true;
        for (float y : ys) {
            path.push_back({right ? box.getMinX() - s : box.getMaxX() + s, y});
            path.push_back({right ? box.getMaxX() + s : box.getMinX() - s, y});
            right = !right;
        }
        return path;
    }
    // The share of pixels with alpha above 10.
    static double opaqueShare(const eng::RenderTexture* rt) {
        if (!rt) return -1;
        int n = 0;
        for (int y = 0; y < rt->getPixelsHigh(); ++y)
            for (int x = 0; x < rt->getPixelsWide(); ++x) n += fixtures::rtPixel(*rt, x, y).a > 10;
        return static_cast<double>(n) / (rt->getPixelsWide() * rt->getPixelsHigh());
    }
    static bool polling(StepLayer* step) {
        return step->isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer));
    }
    static int heartsFlying(const eng::Node* step) {
        int n = 0;
        for (eng::Node* child : step->getChildren()) n += child->getZOrder() == MiniGameBase::kHeartZ;
        return n;
    }
    static bool covered(const eng::Node* step) {
        for (eng::Node* child : step->getChildren())
            if (child->getZOrder() == MiniGameBase::kTransitionZ) return true;
        return false;
    }
    static int armatureAdds() {
        return eng::ArmatureDataManager::getInstance().referenceCount("toolpenhu.ExportJson");
    }

private:
    std::vector<std::unique_ptr<eng::RefGuard>> kept_;
};
