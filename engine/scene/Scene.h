#pragma once

#include "engine/scene/Node.h"

namespace eng {

// The root of what the director shows; its size is the window's.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace eng
