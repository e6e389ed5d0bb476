/*
 * Turns elapsed time into bone poses. Starting a movement settles its timing, records the pose
 * each bone has at that moment and finds the bone's track, then poses the bones at once. Later
 * updates add to a running frame count and repeat the posing step, which maps the count to a frame
 * of the movement, samples the tracks and has the armature recompute its transforms. The tracks
 * and recorded poses are matched to the bones by position, so the armature's bone list must keep
 * its size and order while a movement is in use.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// Sums of 1/60 s land a hair short of whole frames.
constexpr double kFrameSlack = 1e-4;

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Begins as a copy of the target, so z and the display index switch at once and only the transform
// is interpolated.
BonePose blend(const BonePose& from, const BonePose& to, float t) {
    BonePose p = to;
    p.delta.x = mix(from.delta.x, to.delta.x, t);
    p.delta.y = mix(from.delta.y, to.delta.y, t);
    p.delta.scaleX = mix(from.delta.scaleX, to.delta.scaleX, t);
    p.delta.scaleY = mix(from.delta.scaleY, to.delta.scaleY, t);
    p.delta.skewX = mix(from.delta.skewX, to.delta.skewX, t);
    p.delta.skewY = mix(from.delta.skewY, to.delta.skewY, t);
    return p;
}

BonePose poseOf(const FrameData& f) { return {f.delta, f.z, f.displayIndex}; }

// Needs a non-empty list in ascending index order. Frames up to the first key give that key's
// pose, and frames past the last key hold the last one.
BonePose sample(const std::vector<FrameData>& frames, double frame) {
    if (frame <= frames.front().index) return poseOf(frames.front());
    auto next = std::upper_bound(frames.begin(), frames.end(), frame,
                                 [](double f, const FrameData& k) { return f < k.index; });
    // The last key at or before the frame. Since next lies strictly beyond the frame, the division
    // below cannot be by zero, even where two keys share an index.
    const FrameData& key = *(next - 1);
    if (next == frames.end() || !key.tween) return poseOf(key);
    // With keys at 10 and 20, frame 15 gives t = 0.5, so an x going from 4 to 8 becomes 6.
    const double t = (frame - key.index) / static_cast<double>(next->index - key.index);
    BonePose p = blend(poseOf(key), poseOf(*next), static_cast<float>(t));
    // blend took these two from the next key; they must stay with the current key until the next
    // one is reached.
    p.z = key.z;
    p.displayIndex = key.displayIndex;
    return p;
}

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature& owner, const AnimationData* data) : owner_(owner), data_(data) {}

int ArmatureAnimation::getMovementCount() const { return data_ ? static_cast<int>(data_->movements.size()) : 0; }

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (data_)
        for (const auto& m : data_->movements) names.push_back(m.name);
    return names;
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop) {
    const int index = data_ ? data_->movementIndex(name) : -1;
    if (index < 0) {
        engineLog("Armature: \"%s\" has no animation \"%s\"", owner_.getArmatureName().c_str(), name.c_str());
        return;
    }
    start(index, durationTo, durationTween, loop);
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        engineLog("Armature: \"%s\" has no animation %d", owner_.getArmatureName().c_str(), index);
        return;
    }
    start(index, durationTo, durationTween, loop);
}

void ArmatureAnimation::start(int index, int durationTo, int durationTween, int loop) {
    movement_ = &data_->movements[static_cast<std::size_t>(index)];
    currentIndex_ = index;
    currentName_ = movement_->name;
    durationTo_ = durationTo >= 0 ? durationTo : movement_->durationTo;
    int tween = durationTween >= 0 ? durationTween : movement_->durationTween;
    // Zero means the movement's own duration. The minimum of 1 below keeps applyPose from dividing
    // by zero when that is 0 too.
    if (tween <= 0) tween = movement_->duration;
    length_ = std::max(1, tween);
    loop_ = loop >= 0 ? loop != 0 : movement_->loop;

    tracks_.clear();
    from_.clear();
    for (const ArmatureBone& b : owner_.bones_) {
        const MovementBoneData* track = movement_->bone(b.data->name);
        // An empty track counts as none because sample reads the first key unconditionally.
        tracks_.push_back(track && !track->frames.empty() ? track : nullptr);
        from_.push_back(b.pose);
    }
    played_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    applyPose();
}

void ArmatureAnimation::stop() {
    playing_ = false;
    paused_ = false;
}

void ArmatureAnimation::pause() {
    if (playing_) paused_ = true;
}

void ArmatureAnimation::resume() { paused_ = false; }

void ArmatureAnimation::update(float dt) {
    if (!movement_ || !playing_ || paused_) return;
    played_ += static_cast<double>(dt) * kFramesPerSecond * speed_;
    applyPose();
}

void ArmatureAnimation::applyPose() {
    // Negative during the blend-in, which holds the movement at frame 0.
    const double sinceBlend = played_ - durationTo_;
    const bool blending = durationTo_ > 0 && sinceBlend < 0;
    const double dr = movement_->duration;
    double frame = 0;
    if (blending) {
        frame = 0;
    } else if (loop_) {
        // With a length of 60 and a duration of 30, 75 frames after the blend-in leave 15 of 60,
        // which is about frame 7.5. The slack lets a sum such as 59.99999 wrap to the start.
        frame = std::fmod(std::max(0.0, sinceBlend + kFrameSlack), length_) / length_ * dr;
    } else if (sinceBlend + kFrameSlack >= length_) {
        // Playing ends here, yet the code below still runs, so the bones land exactly on the last
        // frame.
        frame = dr;
        playing_ = false;
        complete_ = true;
    } else {
        frame = sinceBlend / length_ * dr;
    }
    contentFrame_ = frame;

    // Four frames into a blend-in of ten gives t = 0.4.
    const float t = blending ? static_cast<float>(played_ / durationTo_) : 1.f;
    for (std::size_t i = 0; i < owner_.bones_.size(); ++i) {
        // A bone without a track goes to its set-up pose instead of keeping what an earlier
        // movement left.
        const BonePose target = tracks_[i] ? sample(tracks_[i]->frames, frame) : BonePose{};
        owner_.bones_[i].pose = blending ? blend(from_[i], target, t) : target;
    }
    owner_.updateBones();
}

}  // namespace eng
