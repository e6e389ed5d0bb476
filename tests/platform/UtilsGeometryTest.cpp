/*
 * Checks the angle, rectangle, array and node helpers of RXUtils against numbers worked out by
 * hand. The first tests use plain values and need no engine state. The UtilsNodes tests build
 * small node trees with makeChild, or show scenes and tick the Director by hand, with the Director
 * reset before and after each one. Array tests also follow ownership, since the copies are raw
 * pointers that the caller has to give back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/RXUtils.h"

namespace {

constexpr float kPi = 3.1415927f;

// A point with its two expected angles from the origin: radian is the slope only, normal the full
// direction from 0 up to 2 pi.
struct DirectionCase {
    eng::Point a;
    float radian;
    float normal;
};

TEST(UtilsGeometry, DirectionsFromTheOrigin) {
    const eng::Point origin(0, 0);
    // The slope is the same for opposite points: (1,1) and (-1,-1) both give pi/4. The full
    // direction tells them apart by adding pi where x is negative, giving 5 pi/4, and 2 pi where
    // only y is, so (1,-1) goes from -pi/4 to 7 pi/4. Two equal points have no direction and give
    // pi, like (-1,0).
    const DirectionCase cases[] = {
        {{0, 1}, kPi / 2, kPi / 2},
        {{-1, 0}, 0.f, kPi},
        {{0, -1}, kPi / 2, 3 * kPi / 2},
        {{1, 0}, 0.f, 0.f},
        {{0, 0}, 0.f, kPi},
        {{1, 1}, kPi / 4, kPi / 4},
        {{-1, 1}, -kPi / 4, 3 * kPi / 4},
        {{-1, -1}, kPi / 4, 5 * kPi / 4},
        {{1, -1}, -kPi / 4, 7 * kPi / 4},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")");
        EXPECT_FLOAT_EQ(RXUtils::twoPointRadian(&c.a, &origin), c.radian);
        EXPECT_FLOAT_EQ(RXUtils::twoPointRadianNormal(&c.a, &origin), c.normal);
    }
    const eng::Point from(3, 3);
    const eng::Point to(3, 5);
    // The difference is (0,2), which points straight up; taken the other way round it would give 3
    // pi/2.
    EXPECT_FLOAT_EQ(RXUtils::twoPointRadianNormal(&to, &from), kPi / 2) << "a - b, not the other way";
    EXPECT_EQ(RXUtils::twoPointRadian(nullptr, &from), 0.f);
}

// The sign is dropped and a difference above 180 is taken from 360: 10 and 350 are 340 apart,
// which folds to 20. Exactly 180 stays 180, and 181 becomes 179.
TEST(UtilsGeometry, DegreeDifferencesFoldIntoHalfATurn) {
    struct Case {
        float a, b, d;
    };
    const Case cases[] = {{10, 350, 20}, {350, 10, 20}, {0, 180, 180}, {180, 0, 180}, {90, 30, 60},
                          {30, 90, 60},  {0, 0, 0},     {0, 181, 179}, {181, 0, 179}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RXUtils::subDegree(c.a, c.b), c.d) << c.a << " - " << c.b;
    EXPECT_FLOAT_EQ(RXUtils::radianToDegree(kPi), 180.f);
    EXPECT_FLOAT_EQ(RXUtils::degreeToRadian(90.f), kPi / 2);
}

TEST(UtilsGeometry, ZoomKeepsTheCentre) {
    eng::Rect r(10, 20, 100, 40);
    RXUtils::zoomRect(r, 1.5f);
    // The centre is (60,40). The new size is 150 by 60, so the corner moves to 60 - 75 = -15 and
    // 40 - 30 = 10. A zoom of 0 then shrinks the box onto that centre.
    EXPECT_EQ(r, eng::Rect(-15, 10, 150, 60));
    RXUtils::zoomRect(r, 0.f);
    EXPECT_EQ(r, eng::Rect(60, 40, 0, 0));

    eng::Point p(1, 2);
    RXUtils::ccpAdd(p, eng::Point(3, -4));
    EXPECT_EQ(p, eng::Point(4, -2));
}

TEST(UtilsGeometry, PointAndColourArraysAreDeepCopies) {
    // The null in the middle must keep its place in the copy, so that indexes still match the
    // original.
    auto* points = new std::vector<eng::Point*>{new eng::Point(1, 2), nullptr, new eng::Point(3, 4)};
    std::vector<eng::Point*>* copy = RXUtils::cloneCcpArray(points);
    ASSERT_EQ(copy->size(), 3u);
    EXPECT_NE((*copy)[0], (*points)[0]);
    EXPECT_EQ(*(*copy)[2], eng::Point(3, 4));
    EXPECT_EQ((*copy)[1], nullptr);
    RXUtils::releaseCcpArray(points);
    EXPECT_EQ(*(*copy)[0], eng::Point(1, 2)) << "the copy outlives the original";
    // Clearing empties the vector but leaves it allocated, so it still has to go to
    // releaseCcpArray.
    RXUtils::clearCcpArray(copy);
    EXPECT_TRUE(copy->empty());
    RXUtils::releaseCcpArray(copy);
    RXUtils::releaseCcpArray(nullptr);
    EXPECT_EQ(RXUtils::cloneCcpArray(nullptr), nullptr);

    const eng::Color3B colors[] = {{1, 2, 3}, {4, 5, 6}};
    eng::Color3B** copies = RXUtils::cloneColorArray(colors, 2);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(*copies[1], eng::Color3B(4, 5, 6));
    // A raw array does not carry its length, so the caller passes the same count that was used for
    // cloning.
    RXUtils::deleteColorArray(copies, 2);
    EXPECT_EQ(RXUtils::cloneColorArray(nullptr, 3), nullptr);
    EXPECT_EQ(RXUtils::cloneColorArray(colors, -1), nullptr);
    EXPECT_EQ(RXUtils::cloneColorArray(colors, 0), nullptr);
    RXUtils::deleteColorArray(nullptr, 3);
}

class UtilsNodes : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance().reset();
        eng::Director::getInstance().setDrawingEnabled(false);
    }
    void TearDown() override { eng::Director::getInstance().reset(); }

    // A plain node of the given place and size, added to parent.
    static eng::Node* makeChild(eng::Node* parent, const eng::Point& position, const eng::Size& size) {
        eng::Node* n = eng::Node::create();
        n->setContentSize(size);
        n->setPosition(position);
        parent->addChild(n);
        return n;
    }
};

TEST_F(UtilsNodes, WorldBoxesGoThroughTheParentsTransform) {
    eng::Node* root = eng::Node::create();
    eng::Node* parent = makeChild(root, {100, 50}, {0, 0});
    parent->setScale(2.f);
    eng::Node* a = makeChild(parent, {10, 10}, {20, 10});
    eng::Node* b = makeChild(parent, {-5, 0}, {5, 5});

    // The parent doubles and then moves by (100,50): position (10,10) becomes (120,70) and size 20
    // by 10 becomes 40 by 20.
    EXPECT_EQ(RXUtils::calculateAABBInWorld(a), eng::Rect(120, 70, 40, 20));
    EXPECT_EQ(RXUtils::calculateAABBInWorld(root), root->boundingBox()) << "no parent: its own box";
    // In the world b covers (90,50) to (100,60) and a covers (120,70) to (160,90), so the joint
    // box is 70 by 40 from (90,50). A null ends the list of nodes, which is why a null in first
    // place gives an empty box.
    EXPECT_EQ(RXUtils::combineAABBInWorld(a, b, nullptr), eng::Rect(90, 50, 70, 40));
    EXPECT_EQ(RXUtils::combineAABBInWorld(a, nullptr, b), eng::Rect(120, 70, 40, 20)) << "stops at the null";
    EXPECT_EQ(RXUtils::combineAABBInWorld(static_cast<eng::Node*>(nullptr), a), eng::Rect());

    const eng::Rect r(0, 0, 1, 1);
    EXPECT_EQ(RXUtils::combineAABBInWorld(r, a), eng::Rect(0, 0, 160, 90));
    EXPECT_EQ(r, eng::Rect(0, 0, 1, 1));
    EXPECT_EQ(RXUtils::combineAABBInWorld(r, nullptr), r);
}

TEST_F(UtilsNodes, NewAnchorKeepsTheNodeInPlace) {
    eng::Node* root = eng::Node::create();
    eng::Node* n = makeChild(root, {100, 100}, {40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setScaleX(2.f);
    n->setScaleY(3.f);
    const eng::Rect before = n->boundingBox();
    RXUtils::setNodeAnchorPoint(n, {0.f, 1.f});
    EXPECT_EQ(n->getAnchorPoint(), eng::Point(0.f, 1.f));
    // The scaled size is 80 by 60. The anchor moves by (-0.5, +0.5) of that, so the position has
    // to follow by (-40, +30), from (100,100) to (60,130). Using the unscaled size would shift the
    // picture.
    EXPECT_EQ(n->getPosition(), eng::Point(60, 130));
    EXPECT_EQ(n->boundingBox(), before);
}

TEST_F(UtilsNodes, VisibleOnlyWhenEveryAncestorIs) {
    eng::Node* root = eng::Node::create();
    eng::Node* mid = makeChild(root, {}, {});
    eng::Node* leaf = makeChild(mid, {}, {});
    EXPECT_TRUE(RXUtils::isVisibleInParent(leaf));
    root->setVisible(false);
    EXPECT_FALSE(RXUtils::isVisibleInParent(leaf));
    // The root is shown again first, so the next false can only come from the leaf's own flag.
    root->setVisible(true);
    leaf->setVisible(false);
    EXPECT_FALSE(RXUtils::isVisibleInParent(leaf));
    EXPECT_TRUE(RXUtils::isVisibleInParent(nullptr));
}

TEST_F(UtilsNodes, ShowSceneReplacesAtOnceOrFades) {
    eng::Director& director = eng::Director::getInstance();
    eng::Scene* first = eng::Scene::create();
    RXUtils::showScene(first, 0.f);
    // The scene is checked after a tick because the Director takes up a new scene while ticking.
    director.tick(1.f / 60);
    EXPECT_EQ(director.getRunningScene(), first);
    EXPECT_FALSE(director.isFading());

    eng::Scene* second = eng::Scene::create();
    RXUtils::showScene(second, 0.5f);
    director.tick(1.f / 60);
    EXPECT_TRUE(director.isFading());
    // The fade lasts 0.5 s, which is 30 frames; 40 more ticks leave some room for rounding.
    for (int i = 0; i < 40; ++i) director.tick(1.f / 60);
    EXPECT_FALSE(director.isFading());
    EXPECT_EQ(director.getRunningScene(), second);

    // A null scene is ignored, even with a fade time, and the running one stays.
    RXUtils::showScene(nullptr, 1.f);
    director.tick(1.f / 60);
    EXPECT_EQ(director.getRunningScene(), second);
}

}  // namespace
