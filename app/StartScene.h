#pragma once

namespace eng {
class Scene;
}

// The title scene fills this in; until then the logo hands over to an empty
// stand-in scene.
class StartScene {
public:
    static eng::Scene* scene();
};
