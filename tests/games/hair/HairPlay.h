#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "games/StepFixture.h"
#include "games/common/StepLayer.h"

// Pixels of a texture with alpha above 10.
inline int inked(const eng::RenderTexture* texture) {
    eng::Image* image = texture->newImage();
    int n = 0;
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) n += image->rowAt(y)[x * 4 + 3] > 10;
    image->release();
    return n;
}

// Playing a step layer of the hair games as a player does: the finger
// takes the tool where it rests and leads its working point over a target.
class HairPlay : public StepTest {
protected:
    using StepTest::StepTest;

    static constexpr float kRubSpeed = 30.f;  // units a frame: each move adds 3 to a rub

    // A node's box in world space.
    static eng::Rect worldBox(const eng::Node* node) {
        const eng::Node* parent = node->getParent();
        return parent ? parent->nodeToWorldTransform().apply(node->boundingBox()) : node->boundingBox();
    }
    // Back and forth over a box in rows `gap` apart, reaching `margin`
    // beyond its sides.
    static std::vector<eng::Vec2> rows(const eng::Rect& box, float gap, float margin = 10.f) {
        std::vector<eng::Vec2> out;
        bool right = true;
        for (float y = box.getMinY() + gap / 2; y < box.getMaxY() + gap / 2; y += gap, right = !right) {
            const float yy = std::min(y, box.getMaxY() - 1.f);
            out.push_back({right ? box.getMinX() - margin : box.getMaxX() + margin, yy});
            out.push_back({right ? box.getMaxX() + margin : box.getMinX() - margin, yy});
        }
        return out;
    }
    // Lets the running sub-step's tool come to rest (or the layer start to leave).
    static void toolAtRest(const StepLayer* step, double limit = 5.0) {
        for (int i = 0; i < static_cast<int>(limit * 60) && step->isToolMoving && !step->isLeaving; ++i) frames(1);
    }
    // The finger on the middle of the tool's box, the working point led
    // through the points at `speed` units a frame, and lifted.
    static void work(const StepLayer* step, const std::vector<eng::Vec2>& points, float speed) {
        ASSERT_NE(step->tool, nullptr);
        const eng::Vec2 grip = worldBox(step->tool).origin + eng::Vec2(worldBox(step->tool).size.width / 2,
                                                                         worldBox(step->tool).size.height / 2);
        const eng::Vec2 offset = step->brushWorldPosition() - grip;
        std::vector<eng::Vec2> path = {grip};
        for (const eng::Vec2& p : points) path.push_back(p - offset);
        const host::DragPath length(path);
        drag(path, std::max(1.0 / 60.0, length.length() / speed / 60.0));
    }
    // The whole of a texture's area painted or erased.
    static void cover(const StepLayer* step, const eng::Rect& area, float gap) { work(step, rows(area, gap), 60.f); }
    // Rubbed back and forth over the box until the revealed picture shows;
    // the finger lifts then.
    static void rub(const StepLayer* step, const eng::Rect& box, const eng::Node* revealed) {
        ASSERT_NE(step->tool, nullptr);
        const eng::Rect tool = worldBox(step->tool);
        const eng::Vec2 grip = tool.origin + eng::Vec2(tool.size.width / 2, tool.size.height / 2);
        const eng::Vec2 offset = step->brushWorldPosition() - grip;
        std::vector<eng::Vec2> path = {grip};
        for (int i = 0; i < 6; ++i)
            for (const eng::Vec2& p : rows(box, 40.f, -20.f)) path.push_back(p - offset);
        const host::DragPath way(path);
        const int n = static_cast<int>(way.length() / kRubSpeed);
        touchDown(grip);
        eng::Vec2 at = grip;
        for (int i = 1; i <= n && revealed->getOpacity() < 255; ++i) {
            frames(1);
            at = way.at(static_cast<double>(i) / n).vec2();
            touchMove(at);
        }
        frames(1);
        touchUp(at);
    }
    static bool covered(const eng::Node* layer) {
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kTransitionZ) return true;
        return false;
    }
    static int heartsIn(const eng::Node* layer) {
        int n = 0;
        for (eng::Node* c : layer->getChildren()) n += c->getZOrder() == MiniGameBase::kHeartZ;
        return n;
    }
};
