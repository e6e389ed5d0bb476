#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"

// A bulb's state; the number is also the number in its picture's name.
enum MirrorBulbStatus {
    kMirrorBulbBroken = 0,
    kMirrorBulbNew = 1,
    kMirrorBulbLit = 2,
};

// One of the salon mirror's bulbs: broken, new and unlit, or lit.
class MirrorBulb : public eng::Sprite {
public:
    // Autoreleased, or null (logged) when its picture cannot be loaded.
    static MirrorBulb* createWithStatus(MirrorBulbStatus status);
    ~MirrorBulb() override;

    virtual bool initWithStatus(MirrorBulbStatus status);

    MirrorBulbStatus getMirrorBulbStatus() const { return status_; }
    // Stores the status and shows its picture.
    void setMirrorBulbStatus(MirrorBulbStatus status);
    // "cg_mirror_bulb%i.png" of the status, whole; false when it cannot be
    // loaded (the bulb keeps its picture).
    bool refreshContext();
    // The lighting: the bulb fades in over an unlit copy beneath it, which
    // goes after 1.0 s. The status stays as it is; the caller sets it lit
    // first.
    void shoneAction();

    // Where the bulb belongs: its place on the mirror or in the tray.
    const eng::Vec2& getSpotPosition() const { return spot_; }
    void setSpotPosition(const eng::Vec2& spot) { spot_ = spot; }

    static constexpr float kShineTime = 1.f;

private:
    MirrorBulbStatus status_ = kMirrorBulbBroken;
    eng::Vec2 spot_;
};
