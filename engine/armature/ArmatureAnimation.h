#pragma once

#include <string>
#include <vector>

#include "engine/armature/ArmatureBone.h"
#include "engine/armature/ArmatureData.h"

namespace eng {

class Armature;

// Plays the movements of an armature's animation data at 60 frames a
// second, blending bones linearly between key frames.
class ArmatureAnimation {
public:
    static constexpr float kFramesPerSecond = 60.f;
    // Passed for durationTo, durationTween or loop: use the movement's own.
    static constexpr int kFromData = -1;

    ArmatureAnimation(Armature& owner, const AnimationData* data);

    // Unknown names and indexes give a log line and change nothing.
    // loop: 0 plays once, 1 loops.
    void play(const std::string& name, int durationTo = kFromData, int durationTween = kFromData,
              int loop = kFromData);
    void playByIndex(int index, int durationTo = kFromData, int durationTween = kFromData, int loop = kFromData);
    // Holds the pose where it is.
    void stop();
    void pause();
    void resume();

    // False before the first play, after stop, while paused and once a
    // movement that does not loop has reached its end.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isComplete() const { return complete_; }
    // The movement last played; "" before any.
    const std::string& getCurrentMovementName() const { return currentName_; }
    int getCurrentMovementIndex() const { return currentIndex_; }
    // The frame of the movement that the pose shows.
    double getCurrentFrame() const { return contentFrame_; }

    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;

    void setSpeedScale(float scale) { speed_ = scale < 0.f ? 0.f : scale; }
    float getSpeedScale() const { return speed_; }

    // Advances by dt seconds and poses the bones.
    void update(float dt);

private:
    friend class Armature;
    void start(int index, int durationTo, int durationTween, int loop);
    void applyPose();

    Armature& owner_;
    const AnimationData* data_;
    const MovementData* movement_ = nullptr;
    std::string currentName_;
    int currentIndex_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool loop_ = false;
    double durationTo_ = 0;
    double length_ = 1;  // frames the movement takes
    double played_ = 0;  // frames since play, blend-in included
    double contentFrame_ = 0;
    float speed_ = 1.f;
    std::vector<BonePose> from_;  // poses at the moment of play
    std::vector<const MovementBoneData*> tracks_;  // per bone, may be null
};

}  // namespace eng
