#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/ActionEffects.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/SceneTest.h"

namespace {

class ActionEffectsTest : public testsupport::SceneTest {};

struct Sample {
    int frame;  // of 1/60 s since the action started
    float x, y;  // scale, or position
};

// Runs the effect on a node that starts off scale 2 at (50, 50), with the
// clock ticking at 60 a second, and compares the samples.
void expectSamples(eng::Scene* scene, const std::string& name, eng::Sequence* effect, bool scale,
                   const std::vector<Sample>& samples) {
    eng::Node* node = eng::Node::create();
    node->setScale(2.f);
    node->setPosition(50, 50);
    scene->addChild(node);
    node->runAction(effect);
    int frame = 0;
    for (const Sample& s : samples) {
        for (; frame < s.frame; ++frame) eng::Director::getInstance().tick(1.f / 60.f);
        const float x = scale ? node->getScaleX() : node->getPositionX();
        const float y = scale ? node->getScaleY() : node->getPositionY();
        EXPECT_NEAR(x, s.x, 1e-3) << name << " at frame " << s.frame;
        EXPECT_NEAR(y, s.y, 1e-3) << name << " at frame " << s.frame;
    }
    node->removeFromParent();
}

TEST_F(ActionEffectsTest, JellyWaitsThenRunsEightEqualScaleSteps) {
    // 0.8 s after 0.2 s: a step every 0.1 s (6 frames) from frame 12.
    expectSamples(scene_, "jelly", ActionEffects::jellyEffect(0.8f, 0.2f), true,
                  {{6, 2.f, 2.f},     // still waiting
                   {11, 2.f, 2.f},
                   {15, 1.f, 1.15f},  // halfway to (1, 1.3) from the start state
                   {18, 1.f, 1.3f},
                   {24, 1.3f, 0.8f},
                   {30, 0.8f, 0.8f},
                   {36, 1.f, 1.f},
                   {42, 1.f, 1.2f},
                   {48, 1.2f, 0.9f},
                   {54, 0.9f, 0.9f},
                   {60, 1.f, 1.f},
                   {90, 1.f, 1.f}});
}

TEST_F(ActionEffectsTest, TheOtherEffectsFollowTheirTables) {
    expectSamples(scene_, "zoom", ActionEffects::zoomEffect(0.4f, 0.f), true,
                  {{6, 1.2f, 1.2f}, {12, 0.9f, 0.9f}, {18, 1.1f, 1.1f}, {24, 1.f, 1.f}});
    // a = 10 in fifths of 0.5 s (6 frames each); the last fifth stays still.
    expectSamples(scene_, "shake", ActionEffects::sharkEffect(0.5f, 10.f, 0.f), false,
                  {{3, 55.f, 50.f}, {6, 60.f, 50.f}, {12, 50.f, 50.f}, {18, 55.f, 50.f}, {24, 50.f, 50.f},
                   {30, 50.f, 50.f}});
    expectSamples(scene_, "vertical shake", ActionEffects::verticalSharkEffect(0.5f, 10.f, 0.f), false,
                  {{6, 50.f, 60.f}, {12, 50.f, 50.f}, {18, 50.f, 55.f}, {24, 50.f, 50.f}});
}

TEST_F(ActionEffectsTest, LengthsIncludeTheDelayAndTheVerticalShakeStopsAtFourFifths) {
    struct Case {
        const char* name;
        eng::Sequence* effect;
        float length;
    } cases[] = {
        {"zoom", ActionEffects::zoomEffect(0.4f, 0.1f), 0.5f},
        {"jelly", ActionEffects::jellyEffect(0.4f, 0.f), 0.4f},
        {"shake", ActionEffects::sharkEffect(1.f, 5.f, 0.5f), 1.5f},
        {"vertical shake", ActionEffects::verticalSharkEffect(1.f, 5.f, 0.5f), 1.3f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.effect, nullptr) << c.name;
        EXPECT_NEAR(c.effect->getDuration(), c.length, 1e-5) << c.name;
    }
}

}  // namespace
