#pragma once

namespace eng {
class Scene;
}

// The hub, as far as the title scene needs it.
class MainScene {
public:
    // A new scene holding a new hub layer.
    static eng::Scene* scene();
};
