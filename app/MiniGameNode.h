#pragma once

#include "engine/armature/Armature.h"

// One station of the hub room: the armature of a mini-game (or of the photo
// album's book) standing at its fixed place, playing its first animation.
class MiniGameNode : public eng::Armature {
public:
    static constexpr int kStationCount = 10;
    static constexpr int kBookIdx = 9;
    static constexpr float kOverDelay = 0.5f;
    static constexpr float kOverFade = 0.5f;

    // Null for an index outside 0 to 9 or an armature that cannot be made.
    static MiniGameNode* createWithIdx(int idx);
    ~MiniGameNode() override;

    virtual bool initWithIdx(int idx);

    // The station's armature name; null outside 0 to 9.
    static const char* getArmatureNameByMGIdx(int idx);
    // Relative to the room's centre; (0, 0), 0 and 1 outside 0 to 9.
    static eng::Vec2 positionByMGIdx(int idx);
    static int zOrderByMGIdx(int idx);
    static float scaleByMGIdx(int idx);

    // Place, drawing order and scale from the station table, and the first
    // animation as the armature file gives it.
    void setAttribute();
    int getCurMiniGameIdx() const { return miniGameIdx; }
    bool isGameOver() const { return isOver; }

    // The mini-game was completed: the station fades out and leaves the room.
    void miniGameOverHander();

    // Every station is open; nothing about a completion is kept.
    bool isCrossedDeadline(int idx) const;
    void saveOverTime(int idx);

protected:
    MiniGameNode() = default;

    int miniGameIdx = 0;
    bool isOver = false;

private:
    // The armature file this station counted in, to count it out again.
    const char* loadedName = nullptr;
};
