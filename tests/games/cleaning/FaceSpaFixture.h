#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/render/RenderTexture.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/sprites/Sprite.h"
#include "games/StepFixture.h"
#include "games/cleaning/AcneSpots.h"
#include "games/common/StepLayer.h"

// The face spa's layers on the placeholder content, played as a finger
// plays them: each drag starts on the tool at rest and the tool follows the
// finger's deltas, so a path is given for the tool's brush and turned into
// the finger's.
class FaceSpaTest : public StepTest {
protected:
    void TearDown() override {
        eng::Random::setSource({});
        eng::Random::srand(1);
        StepTest::TearDown();
    }

    // Hearts flying or landed on the layer.
    static std::vector<eng::Node*> hearts(const eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kHeartZ) out.push_back(c);
        return out;
    }
    static bool polling(const StepLayer* step) {
        return step->isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer));
    }

    // The finger from the tool's position along the path the brush must
    // take (world points), at an even speed in units a second.
    static void dragBrush(const StepLayer* step, const std::vector<eng::Vec2>& brushPath, float speed = 900.f) {
        const eng::Vec2 start = step->tool->getPosition();
        const eng::Vec2 offset = start - step->brushWorldPosition();
        std::vector<eng::Vec2> finger = {start};
        for (const eng::Vec2& p : brushPath) finger.push_back(p + offset);
        drag(finger, host::DragPath(finger).length() / speed);
    }
    // Back and forth over the area in rows `apart` units apart, from a
    // little outside its left edge to a little outside its right one.
    static std::vector<eng::Vec2> rows(const eng::Rect& area, float apart) {
        std::vector<eng::Vec2> out;
        bool rightwards = true;
        // An area lower than the rows' spacing gets one row through its middle.
        for (float y = std::min(area.getMinY() + apart / 2.f, area.getMidY()); y < area.getMaxY();
             y += apart, rightwards = !rightwards) {
            const float from = rightwards ? area.getMinX() - 20.f : area.getMaxX() + 20.f;
            const float to = rightwards ? area.getMaxX() + 20.f : area.getMinX() - 20.f;
            out.push_back({from, y});
            out.push_back({to, y});
        }
        return out;
    }

    // An array of spots at these places of the table, in this order.
    static eng::Array* spots(std::initializer_list<int> places) {
        eng::Array* out = eng::Array::create();
        for (int i : places) {
            eng::Node* spot = eng::Node::create();
            spot->setPosition(AcneSpots::places().at(static_cast<std::size_t>(i)));
            out->add(spot);
        }
        return out;
    }

    // A picture of w x h, opaque but for its first `clear` pixels in row
    // order, so a texture drawn from it keeps exactly that many out.
    void writeHoled(const std::string& name, int w, int h, int clear) const {
        writePicture(name, w, h, [w, clear](int x, int y) {
            return y * w + x < clear ? eng::Color4B(0, 0, 0, 0) : eng::Color4B(200, 120, 90, 255);
        });
    }
    // The painted texture of a 100 x 100 shape (a picture of the test's
    // own) with one pixel more than `allowed` left out: a poll goes by
    // without a heart; with `allowed` left out the next poll passes.
    // `eachFrame` runs on each frame up to that heart.
    void expectShapePollPassesAt(StepLayer* step, int allowed, const std::function<void()>& eachFrame = {}) {
        for (int n : {allowed, allowed + 1}) writeHoled("painted_" + std::to_string(n) + ".png", 100, 100, n);
        ASSERT_NE(step->paintTexture, nullptr);
        fillWith(step->paintTexture, "painted_" + std::to_string(allowed + 1) + ".png");
        runFor(1.0);
        EXPECT_TRUE(hearts(step).empty());
        EXPECT_TRUE(polling(step));
        fillWith(step->paintTexture, "painted_" + std::to_string(allowed) + ".png");
        for (int i = 0; i < 61 && hearts(step).empty(); ++i) {
            if (eachFrame) eachFrame();
            frames(1);
        }
        ASSERT_EQ(hearts(step).size(), 1u);
        EXPECT_EQ(hearts(step)[0]->getPosition(), step->brushWorldPosition());
        EXPECT_FALSE(polling(step));
    }

    // The texture holds only that picture, drawn over its whole size.
    static void fillWith(eng::RenderTexture* texture, const std::string& picture) {
        eng::Sprite* sprite = eng::Sprite::create(picture);
        ASSERT_NE(sprite, nullptr) << picture;
        sprite->setPosition(sprite->getContentSize().width / 2.f, sprite->getContentSize().height / 2.f);
        texture->beginWithClear(0, 0, 0, 0);
        texture->visitNode(sprite);
        texture->end();
    }
};
