#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureBone.h"
#include "engine/armature/ArmatureData.h"
#include "engine/scene/Node.h"

namespace eng {

// A skeletal armature from the loaded export files. The node's own space is
// the bones' space: children added to it (brushes, particles) sit where a
// bone at the same point would. The content rectangle is the displays' box
// in the set-up pose, so the anchor point refers to that box.
class Armature : public Node {
public:
    // Autoreleased, or null with a log line when no loaded file defines it.
    static Armature* create(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() { return &animation_; }
    const ArmatureAnimation* getAnimation() const { return &animation_; }
    // "" until the armature is made.
    const std::string& getArmatureName() const;

    std::size_t getBoneCount() const { return bones_.size(); }
    const ArmatureBone* getBone(const std::string& name) const;
    const std::vector<ArmatureBone>& getBones() const { return bones_; }

    // The displays' box in the current pose, in the armature's own space;
    // empty (at the origin) when nothing is shown.
    Rect displayBox() const;
    // In the parent's space, from the current pose.
    Rect boundingBox() const override;
    Vec2 getAnchorPointInPoints() const override;

    // Passed on to every bone display.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    // Schedules the update again after a cleanup (a move between parents).
    void onEnter() override;
    void update(float dt) override;
    void visit(RenderContext& ctx, const AffineTransform& parentToWorld) override;

protected:
    // For node kinds built on an armature: construct, then init by name.
    Armature() : animation_(*this, nullptr) {}
    using Node::init;
    // False, with a log line, when no loaded file defines the name.
    bool init(const std::string& name);

private:
    friend class ArmatureAnimation;
    bool initWithData(std::shared_ptr<const ArmatureFileData> file, const ArmatureData* data,
                      const AnimationData* animation);
    // Recomputes the bones' transforms from their poses.
    void updateBones();
    // Display nodes come from the renderer's pictures.
    static Node* createDisplay(const DisplayData& display);
    void drawBones(RenderContext& ctx, const AffineTransform& world);

    std::shared_ptr<const ArmatureFileData> file_;  // keeps the data alive
    const ArmatureData* data_ = nullptr;
    std::vector<ArmatureBone> bones_;
    ArmatureAnimation animation_;
    Vec2 contentOrigin_;
};

}  // namespace eng
