#pragma once

#include <initializer_list>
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
        for (float y = area.getMinY() + apart / 2.f; y < area.getMaxY(); y += apart, rightwards = !rightwards) {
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
