#pragma once

#include <string>
#include <vector>

namespace eng {
class Armature;
}

// The armature files a step layer added, so that its destructor takes back
// exactly those adds: the engine counts adds per file, and a remove without
// an add of one's own would take another layer's count.
//
//   class HairCut : public MiniGameBase {
//       ArmatureFiles armatures;   // destroyed with the layer
//       ...
//       eng::Armature* eyes = armatures.create("cuthaireye", 1);  // "cuthaireye.ExportJson"
//       if (eyes) model->addChild(eyes, 0);
//
// A file that could not be added is not counted, and its armature is null
// with a log line: the picture shows without it and play goes on.
class ArmatureFiles {
public:
    ArmatureFiles() = default;
    ~ArmatureFiles();
    ArmatureFiles(const ArmatureFiles&) = delete;
    ArmatureFiles& operator=(const ArmatureFiles&) = delete;

    // Adds the file's information; false (logged by the engine) when it
    // cannot be read.
    bool add(const std::string& file);
    // Whether an add of the file was made here.
    bool holds(const std::string& file) const;
    // Adds "<name>.ExportJson", makes the armature of that name and plays
    // the animation of that index (none for a negative one); autoreleased,
    // or null with a log line.
    eng::Armature* create(const std::string& name, int animationIndex);
    // The same, adding the file only when this owner does not hold it yet.
    eng::Armature* createOnce(const std::string& name, int animationIndex);

    // Takes back every add made here (the destructor does it too).
    void removeAll();
    const std::vector<std::string>& files() const { return added_; }

    static std::string fileOf(const std::string& name) { return name + ".ExportJson"; }

private:
    eng::Armature* make(const std::string& name, int animationIndex);

    std::vector<std::string> added_;
};
