#pragma once

#include <cstdint>
#include <set>
#include <string>

class MiniGameBase;

namespace eng {
class Scene;
}

namespace host {

// Which step layers a session entered and which it finished, told from the
// scene alone. A layer is entered when it is the running scene's step
// layer; it is finished when it hands over to another step layer in its
// place, when it shows the success title, when a photo is saved while it
// runs, or when the hub it leaves for has its station completed (a last
// layer with a show of its own). Nothing is retained, so no layer lives
// longer for being watched.
class StepCoverage {
public:
    // After every frame.
    void look();
    // The album took a new photo while the current layer ran.
    void photoSaved();

    // The step layer of the running scene, or null (the hub, the title, a
    // fade between scenes). Valid until the next frame.
    MiniGameBase* current() const { return current_; }
    // Counts up each time another layer becomes current.
    std::uint64_t currentNumber() const { return number_; }
    const std::string& currentName() const { return currentName_; }
    bool currentFinished() const { return currentFinished_; }

    const std::set<std::string>& entered() const { return entered_; }
    const std::set<std::string>& finished() const { return finished_; }

    // The step layer among a scene's children, or null.
    static MiniGameBase* stepLayerOf(const eng::Scene* scene);

private:
    void finish();

    const eng::Scene* scene_ = nullptr;
    MiniGameBase* current_ = nullptr;
    std::string currentName_;
    // The last layer, left unfinished, until the next layer or hub shows.
    std::string left_;
    std::uint64_t number_ = 0;
    bool currentFinished_ = false;
    std::set<std::string> entered_;
    std::set<std::string> finished_;
};

}  // namespace host
