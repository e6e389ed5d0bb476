#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

namespace host {

// What a finger can hit on the screen now, found by walking the scenes the
// director shows: visible, enabled menu items, and the visible parts of
// layers that take touches (stations, cells, tools, props). While a pop-up
// that swallows every touch is up, only what lies on the top one counts.
// Rectangles are in design points, clipped to the visible area.
struct SoakTargets {
    std::vector<eng::Rect> rects;
    // The node each rectangle belongs to, valid until the next frame.
    std::vector<const eng::Node*> nodes;

    static SoakTargets find();
};

// The game's own layers in the scenes shown, by class name; the shop panel
// counts only while it is out.
std::set<std::string> soakLayersOnScreen();

// A node's bounding box in world space (design points).
eng::Rect worldBox(const eng::Node* node);
// Shown: the node and all its parents are visible and it is in a scene.
bool isShown(const eng::Node* node);
// The visible area, in design points.
eng::Rect visibleArea();
// The part of r inside the other rectangle; empty when they do not meet.
eng::Rect clippedTo(const eng::Rect& r, const eng::Rect& to);

// The class name of a node, without its namespace for the game's own.
std::string soakClassName(const eng::Node* node);

}  // namespace host
