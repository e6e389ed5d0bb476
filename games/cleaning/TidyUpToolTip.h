#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"

// The outline where a tidy-up tool of its type belongs, with a spinning tip.
class TidyUpToolTip : public eng::Sprite {
public:
    // Autoreleased, or null (logged) when its picture cannot be loaded.
    static TidyUpToolTip* createWithType(int type);

    // "cg_tutt%i.png", placed at its type's position.
    virtual bool initWithType(int type);

    int getType() const { return type_; }

    // The outline's position for a tool type: the visible centre plus the
    // type's offset (type 4's for any value other than 0 to 3).
    static eng::Vec2 getTidyUpToolPsWithType(int type);

private:
    int type_ = 0;
};
