/*
 * Checks how host::StepCoverage decides, by looking at the running scene after each frame, which
 * step layers were entered and which were finished. A layer finishes when another takes its place
 * in the same scene, when it shows the success title, when a photo is saved, or when it leaves for
 * a hub that shows its station completed. Leaving for any other scene in these tests does not
 * finish it. Names are collected in sets, so the tests tell layers apart by class name, and each
 * change has to be followed by a frame before it is seen.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/GamePictures.h"
#include "app/MainScene.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameFixture.h"
#include "host/StepCoverage.h"

// Three step layers with names of their own.
class CoverageFirst : public MiniGameBase {
public:
    bool init() override { return initWithIsFirstStep(true); }
};
// The only one of the three that does not start as a first step.
class CoverageSecond : public MiniGameBase {
public:
    bool init() override { return initWithIsFirstStep(false); }
};
class CoverageOther : public MiniGameBase {
public:
    bool init() override { return initWithIsFirstStep(true); }
};

namespace {

using Names = std::set<std::string>;

// Returns null when init fails, after deleting the layer. Otherwise the layer is autoreleased, so
// the caller has to put it into a scene before the pool drains.
template <class T>
T* make() {
    auto* layer = new T();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

class StepCoverageTest : public MiniGameTest {
protected:
    // The tick comes first, so that the look sees the scene as that frame left it.
    void frame() {
        FrameFolder::ticks(1);
        coverage.look();
    }
    host::StepCoverage coverage;
};

TEST_F(StepCoverageTest, AHandOverInItsPlaceFinishesALayerAndLeavingDoesNot) {
    CoverageFirst* first = make<CoverageFirst>();
    ASSERT_NE(first, nullptr);
    eng::Scene* scene = run(first);
    frame();
    EXPECT_EQ(coverage.current(), first);
    EXPECT_EQ(coverage.entered(), Names{"CoverageFirst"});
    EXPECT_TRUE(coverage.finished().empty());

    // The next layer in the same scene, as a hand-over leaves it.
    CoverageSecond* second = make<CoverageSecond>();
    scene->addChild(second);
    // Both changes fall between two looks, so coverage sees one layer and then the other, with no
    // look at a scene without a layer. The first layer may be freed here and is not used again.
    first->removeFromParent();
    frame();
    EXPECT_EQ(coverage.current(), second);
    EXPECT_EQ(coverage.entered(), (Names{"CoverageFirst", "CoverageSecond"}));
    EXPECT_EQ(coverage.finished(), Names{"CoverageFirst"});
    const std::uint64_t number = coverage.currentNumber();

    // Home: another scene, and the layer that was left is not finished.
    eng::Director::getInstance().replaceScene(eng::Scene::create());
    frame();
    EXPECT_EQ(coverage.current(), nullptr);
    // The number changes even though no layer is shown now, so it marks the end of a visit as well
    // as the start of one.
    EXPECT_NE(coverage.currentNumber(), number);
    CoverageOther* other = make<CoverageOther>();
    eng::Scene* next = eng::Scene::create();
    next->addChild(other);
    eng::Director::getInstance().replaceScene(next);
    frame();
    EXPECT_EQ(coverage.current(), other);
    // CoverageSecond was left through a scene without a step layer, and CoverageOther is still
    // showing, so neither has been added.
    EXPECT_EQ(coverage.finished(), Names{"CoverageFirst"});
}

TEST_F(StepCoverageTest, TheSuccessTitleOrASavedPhotoFinishesTheLayerShown) {
    CoverageFirst* first = make<CoverageFirst>();
    ASSERT_NE(first, nullptr);
    eng::Scene* scene = run(first);
    frame();
    first->addChild(GamePictures::sprite("comm_success_title.png"), MiniGameBase::kSuccessTitleZ);
    frame();
    EXPECT_EQ(coverage.finished(), Names{"CoverageFirst"});
    EXPECT_TRUE(coverage.currentFinished());

    CoverageSecond* second = make<CoverageSecond>();
    scene->addChild(second);
    first->removeFromParent();
    frame();
    // This answer belongs to the layer on screen: it falls back to false for the new one, while
    // finished() keeps the earlier name.
    EXPECT_FALSE(coverage.currentFinished());
    // Takes effect at once; no frame is needed before the check.
    coverage.photoSaved();
    EXPECT_EQ(coverage.finished(), (Names{"CoverageFirst", "CoverageSecond"}));
}

// A last layer with a show of its own leaves for the hub reporting its
// mini-game done; the hub it makes shows that station completed.
TEST_F(StepCoverageTest, LeavingForAHubThatShowsItsStationCompletedFinishesTheLayer) {
    folder->picture("mgn_foot.png", 60, 60);
    folder->write("armature", "image/foot.ExportJson", {"name=foot", "picture=mgn_foot.png", "animations=idle:60:loop"});
    struct Case {
        bool completed;
        Names finished;
    } cases[] = {{true, Names{"CoverageFirst"}}, {false, Names{}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        host::StepCoverage seen;
        // Starts each case with empty sets. The fixture's own member is overwritten because
        // frame() looks through that one.
        coverage = seen;
        run(make<CoverageFirst>());
        // The layer must be seen once before the hub replaces it, or there would be nothing to
        // finish.
        frame();
        eng::Scene* hub = c.completed ? MainScene::sceneWithBackedHander(0) : MainScene::scene();
        ASSERT_NE(hub, nullptr);
        eng::Director::getInstance().replaceScene(hub);
        frame();
        EXPECT_EQ(coverage.current(), nullptr);
        EXPECT_EQ(coverage.finished(), c.finished);
        // Back to the hub again later: nothing more is finished.
        run(make<CoverageSecond>());
        frame();
        eng::Director::getInstance().replaceScene(MainScene::sceneWithBackedHander(0));
        frame();
        EXPECT_EQ(coverage.finished().count("CoverageSecond"), 1u);
        // Only CoverageSecond may be new: the total is 2 after the completed hub and 1 after the
        // plain one, so the second hub does not finish CoverageFirst late.
        EXPECT_EQ(coverage.finished().size(), c.finished.size() + 1);
    }
}

}  // namespace
