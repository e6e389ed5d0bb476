#pragma once

#include <string>

#include "games/cleaning/CleaningStep.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

// The salon cleaning's second step: the scissors and then the comb are
// sprayed with water and wiped clean with a rag, a heart each time. It
// keeps the mirror it was handed only as its user object and hands it on
// to CleanGame2.
class CleanGame1 : public CleaningStep {
public:
    static constexpr int kTargetZ = 1;
    static constexpr int kToolZ = 88;
    static constexpr int kSprayParticleZ = 888;

    bool init() override;

    void addHeartOverHander() override;
    void playStepOverSound() override;

    // The sprite being cleaned and the hair stuck on it; null when there
    // is none.
    eng::Sprite* target = nullptr;
    eng::Sprite* hairSprite = nullptr;
    // The layer's own spray particles.
    eng::ParticleSystem* sprayParticles = nullptr;

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    CleaningWork cleaningWork(bool spray) const override;
    void cleaningStamp(bool spray, const eng::Vec2& current) override;

private:
    // The target rises from below with its hair, the water to spray on it
    // and the textures of the task.
    void makeTarget(const std::string& picture, const std::string& hair, float hairOffsetX, const std::string& water);
    // Bakes the hair and the full water into paintTexture, which is wiped
    // from now on.
    void wetTarget();
    void removeTarget();
    void bringSprayBottle();
    void bringRag();
    eng::Vec2 toolRestFor(const eng::Node* node) const;
};
