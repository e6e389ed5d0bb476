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

    static SoakTargets find();
};

// The game's own layers in the scenes shown, by class name; the shop panel
// counts only while it is out.
std::set<std::string> soakLayersOnScreen();

// The class name of a node, without its namespace for the game's own.
std::string soakClassName(const eng::Node* node);

}  // namespace host
