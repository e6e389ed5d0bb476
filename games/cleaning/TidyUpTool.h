#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"

// One of the five dirty tools of the tidy-up step. Type 1 is the scissors
// and type 2 the comb, the two that carry hair.
class TidyUpTool : public eng::Sprite {
public:
    static constexpr int kTypes = 5;
    static constexpr int kSlots = 5;
    static constexpr float kSlideIn = 1.f;

    // Autoreleased, or null (logged) when its picture cannot be loaded.
    static TidyUpTool* createWithType(int type);

    // "cg_tut%i.png" and a pulse that runs until the tool is picked up.
    virtual bool initWithType(int type);

    // The hair the scissors and the comb carry; nothing for the others.
    void showHairDirt();
    // Sends the tool from off the screen to start slot 0 to 4, whose target
    // becomes its home.
    void randOrginPsWith(int slot);

    // Where a slot sends a tool of this type, and where it starts from for
    // a tool of this size, on the visible area now.
    static eng::Vec2 slotTarget(int slot, int type);
    static eng::Vec2 slotStart(int slot, const eng::Vec2& target, const eng::Size& size);

    int getType() const { return type_; }
    // 0.0 until the tool sits in its outline, then 1.0.
    float getTidied() const { return tidied_; }
    void setTidied(float tidied) { tidied_ = tidied; }
    bool isTidied() const { return tidied_ != 0.f; }
    const eng::Vec2& getHomePosition() const { return home_; }

private:
    float tidied_ = 0.f;
    int type_ = 0;
    eng::Vec2 home_;
};
