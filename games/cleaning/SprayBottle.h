#pragma once

namespace eng {
class Armature;
class Node;
}  // namespace eng

class ArmatureFiles;

// The salon cleaning's spray bottle, the armature "toolpenhu", whose
// animation 1 is the spray.
class SprayBottle {
public:
    SprayBottle() = delete;

    static constexpr const char* kName = "toolpenhu";
    static constexpr int kSprayAnimation = 1;
    static constexpr float kScale = 0.7f;

    // Adds the armature's file to a step's files; a step does it once,
    // before its first bottle.
    static void addFile(ArmatureFiles& files);
    // A bottle, anchored at its centre at scale 0.7. Autoreleased; null,
    // with a log line, when no loaded file defines it.
    static eng::Armature* create();
    // Sprays unless the last spray is still playing.
    static void spray(eng::Node* bottle);
};
