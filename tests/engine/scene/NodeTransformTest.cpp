/*
 * Checks the geometry of nodes: bounding boxes in parent space, the direction of rotation, the
 * pivot of layers, and conversion between local and world space. The node() helper builds a node
 * from position, anchor, size, scale and rotation, and expectNear compares the results within a
 * small tolerance because they pass through floating-point trigonometry. The expected numbers rely
 * on y pointing up, positive angles turning clockwise, and scaling being applied before rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

constexpr float kEps = 1e-3f;

void expectNear(const Vec2& p, float x, float y) {
    EXPECT_NEAR(p.x, x, kEps);
    EXPECT_NEAR(p.y, y, kEps);
}

void expectNear(const Rect& r, const Rect& e) {
    EXPECT_NEAR(r.origin.x, e.origin.x, kEps);
    EXPECT_NEAR(r.origin.y, e.origin.y, kEps);
    EXPECT_NEAR(r.size.width, e.size.width, kEps);
    EXPECT_NEAR(r.size.height, e.size.height, kEps);
}

class NodeTransform : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }

    // The anchor is a fraction of the content size and marks the point that lands on pos; scaling
    // and rotation happen about it. The node is autoreleased, so it stays usable here because no
    // test in this fixture ticks the Director.
    static Node* node(Vec2 pos, Vec2 anchor, Size size, float sx = 1, float sy = 1, float rot = 0) {
        Node* n = Node::create();
        n->setPosition(pos);
        n->setAnchorPoint(anchor);
        n->setContentSize(size);
        n->setScaleX(sx);
        n->setScaleY(sy);
        n->setRotation(rot);
        return n;
    }
};

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float sx, sy, rot;
    Rect box;
};

// Each row follows from the corner offsets around the anchor. With a centre anchor the box starts
// at (100 - 20, 50 - 10) = (80, 40). A clockwise quarter turn maps (x, y) to (y, -x), so about the
// corner the content spans x 0 to 20 and y -40 to 0, giving a box at (100, 10) of 20 x 40.
TEST_F(NodeTransform, BoundingBoxIsTheParentSpaceBoxOfTheContent) {
    // Content 40 x 20 at (100, 50).
    const BoxCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}},
        {"corner anchor", {0, 0}, 1, 1, 0, {100, 50, 40, 20}},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, {90, 30, 20, 40}},
        {"quarter turn clockwise about the corner", {0, 0}, 1, 1, 90, {100, 10, 20, 40}},
        {"quarter turn counter-clockwise about the corner", {0, 0}, 1, 1, -90, {80, 50, 20, 40}},
        {"mirrored about the left edge", {0, 0}, -1, 1, 0, {60, 50, 40, 20}},
        {"mirrored about the right edge", {1, 0}, -1, 1, 0, {100, 50, 40, 20}},
        {"flipped upside down about the bottom", {0, 0}, 1, -1, 0, {100, 30, 40, 20}},
        {"mirrored and turned", {0.5f, 0.5f}, 1, -1, 90, {90, 30, 20, 40}},
        {"scaled per axis", {0, 0}, 2, 0.5f, 0, {100, 50, 80, 10}},
        {"half turn", {0, 0}, 1, 1, 180, {60, 30, 40, 20}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = node({100, 50}, c.anchor, {40, 20}, c.sx, c.sy, c.rot);
        expectNear(n->boundingBox(), c.box);
    }

    // Half the diagonal of a 20 x 20 square, about 14.14. Turned by 45 degrees the square stands
    // on a corner, so its box reaches that far from the centre on every side.
    const float half = 10.f * std::sqrt(2.f);
    expectNear(node({0, 0}, {0.5f, 0.5f}, {20, 20}, 1, 1, 45)->boundingBox(), {-half, -half, 2 * half, 2 * half});
}

TEST_F(NodeTransform, PositiveRotationTurnsClockwiseOnScreen) {
    Node* parent = node({0, 0}, {0, 0}, {0, 0}, 1, 1, 90);
    Node* child = node({10, 0}, {0, 0}, {0, 0});
    parent->addChild(child);
    // Right of the pivot turns to below it.
    expectNear(child->convertToWorldSpace({0, 0}), 0, -10);

    parent->setRotation(30);
    // Thirty degrees clockwise takes (10, 0) to (10 cos 30, -10 sin 30), about (8.66, -5).
    expectNear(child->convertToWorldSpace({0, 0}), 10 * std::cos(M_PI / 6), -5);

    // Mirroring comes before turning: (10, 0) -> (-10, 0) -> (0, 10).
    parent->setScaleX(-1);
    parent->setRotation(90);
    expectNear(child->convertToWorldSpace({0, 0}), 0, 10);
}

TEST_F(NodeTransform, LayersPlaceTheirCornerButTurnAboutTheirCentre) {
    Layer* layer = Layer::create();
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getContentSize(), Director::getInstance().getWinSize());

    layer->setContentSize({200, 100});
    layer->setPosition(10, 20);
    expectNear(layer->boundingBox(), {10, 20, 200, 100});
    expectNear(layer->convertToNodeSpace({10, 20}), 0, 0);

    layer->setScale(0.5f);
    // The unscaled centre is (10 + 100, 20 + 50) = (110, 70) and stays put. Half of 200 x 100
    // around it starts at (60, 45); the quarter turn below swaps the sides to 100 x 200 and starts
    // at (60, -30).
    expectNear(layer->boundingBox(), {60, 45, 100, 50});
    layer->setScale(1);
    layer->setRotation(90);
    expectNear(layer->boundingBox(), {60, -30, 100, 200});

    // The same node without the switch is placed by its centre.
    Node* plain = node({10, 20}, {0.5f, 0.5f}, {200, 100});
    expectNear(plain->boundingBox(), {-90, -30, 200, 100});
    plain->setIgnoreAnchorPointForPosition(true);
    expectNear(plain->boundingBox(), {10, 20, 200, 100});
}

TEST_F(NodeTransform, NestedSpacesConvertBothWays) {
    Scene* scene = Scene::create();
    Node* grand = node({100, 200}, {0, 0}, {300, 300}, 2, 2);
    Node* parent = node({10, 10}, {0, 0}, {50, 50}, 1, 1, 90);
    // Mirrored about its own anchor (2, 1): the child's origin is (-2, -1) from it, becomes (2,
    // -1) and lands at (7, -1) in the parent. The parent's quarter turn gives (-1, -7), plus (10,
    // 10) is (9, 3).
    Node* child = node({5, 0}, {0.5f, 0.5f}, {4, 2}, -1, 1);
    scene->addChild(grand);
    grand->addChild(parent);
    parent->addChild(child);

    // child (0,0) -> parent (7,-1) -> grand (9,3) -> world (118,206)
    expectNear(child->convertToWorldSpace({0, 0}), 118, 206);
    expectNear(child->convertToNodeSpace({118, 206}), 0, 0);
    // The anchor, (2,1) in the child: parent (5,0), grand (10,5), world (120,210).
    expectNear(child->convertToWorldSpaceAR({0, 0}), 120, 210);
    expectNear(child->convertToNodeSpaceAR({120, 210}), 0, 0);

    const Vec2 p(-31.5f, 77.25f);
    const Vec2 round = child->convertToWorldSpace(child->convertToNodeSpace(p));
    expectNear(round, p.x, p.y);
    // A transform joined with its inverse has to leave a point where it was, so the result is
    // tested by applying it to p.
    const AffineTransform id = child->nodeToWorldTransform().concat(child->worldToNodeTransform());
    expectNear(id.apply(p), p.x, p.y);
    const AffineTransform local = child->nodeToParentTransform().concat(child->parentToNodeTransform());
    expectNear(local.apply(p), p.x, p.y);
}

}  // namespace
