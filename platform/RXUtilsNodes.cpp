/*
 * Switches scenes and works on nodes: their world boxes, anchor and visibility. The box functions
 * build on calculateAABBInWorld, which maps a single node's box, and unite the results.
 */
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "platform/RXUtils.h"

void RXUtils::showScene(eng::Scene* scene, float t) {
    if (!scene) {
        eng::engineLog("RXUtils::showScene: no scene");
        return;
    }
    eng::Director& director = eng::Director::getInstance();
    // A time of zero switches at once; any other is passed on with black as the transition's
    // colour.
    if (t != 0.f) {
        director.replaceScene(scene, t, eng::Color3B::black());
    } else {
        director.replaceScene(scene);
    }
}

eng::Rect RXUtils::calculateAABBInWorld(eng::Node* node) {
    if (!node) return {};
    eng::Rect box = node->boundingBox();
    eng::Node* parent = node->getParent();
    // The box is in the parent's space, so the parent's transform applies, not the node's own. A
    // node without a parent keeps its box as it is.
    return parent ? parent->nodeToWorldTransform().apply(box) : box;
}

eng::Rect RXUtils::combineAABBInWorld(const eng::Rect& r, eng::Node* node) {
    if (!node) return r;
    return r.unionWith(calculateAABBInWorld(node));
}

eng::Rect RXUtils::combineAABBInWorld(std::initializer_list<eng::Node*> nodes) {
    eng::Rect result;
    bool first = true;
    for (eng::Node* node : nodes) {
        // A null ends the list rather than being skipped: with a, null and b only a counts.
        if (!node) break;
        eng::Rect box = calculateAABBInWorld(node);
        // The first box is taken whole, because uniting it with the default rectangle could add an
        // area no node covers.
        result = first ? box : result.unionWith(box);
        first = false;
    }
    return result;
}

// Shifts the position to make up for the new anchor, so an unrotated node does not appear to move.
// From anchor 0 to 0.5 with width 100 and scale 2, x grows by 100.
void RXUtils::setNodeAnchorPoint(eng::Node* node, const eng::Point& anchor) {
    if (!node) return;
    const eng::Point old = node->getAnchorPoint();
    const eng::Size& size = node->getContentSize();
    eng::Point position = node->getPosition();
    position.x -= node->getScaleX() * (old.x - anchor.x) * size.width;
    position.y -= node->getScaleY() * (old.y - anchor.y) * size.height;
    node->setPosition(position);
    node->setAnchorPoint(anchor);
}

// One hidden ancestor is enough for false. A null node gives true.
bool RXUtils::isVisibleInParent(eng::Node* node) {
    for (eng::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}
