#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/particles/Particle.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

// An emitter node. It runs on its own update, so it advances only on the
// engine's ticks, and it draws its randomness from eng::Random; the same
// seed and the same ticks give the same particles.
class ParticleSystem : public Node {
public:
    // Through the parsed-file cache; autoreleased, or null with a log line
    // for a missing or malformed file.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(std::shared_ptr<const ParticleConfig> config);
    ~ParticleSystem() override;

    // Back to a fresh start: live particles dropped, emission on again.
    void resetSystem();
    // No more particles; the live ones run out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return particles_.size() >= static_cast<std::size_t>(settings_.totalParticles); }
    std::size_t getParticleCount() const { return particles_.size(); }

    // When set, the system leaves its parent once it is stopped and empty.
    void setAutoRemoveOnFinish(bool remove) { autoRemove_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setPosVar(const Vec2& v) { settings_.posVar = v; }
    const Vec2& getPosVar() const { return settings_.posVar; }
    void setDuration(float seconds) { settings_.duration = seconds < 0.f ? EmitterSettings::kForever : seconds; }
    float getDuration() const { return settings_.duration; }
    void setEmissionRate(float perSecond) { settings_.emissionRate = perSecond < 0.f ? 0.f : perSecond; }
    float getEmissionRate() const { return settings_.emissionRate; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return settings_.totalParticles; }
    void setPositionType(ParticlePositionType t) { settings_.positionType = t; }
    ParticlePositionType getPositionType() const { return settings_.positionType; }
    const EmitterSettings& getSettings() const { return settings_; }
    const ParticleConfig& getConfig() const { return *config_; }
    float getElapsed() const { return elapsed_; }

    // The file's picture: beside the file, then through the search paths,
    // else the picture embedded in it. Null draws nothing.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // The file's blend factors, made to suit premultiplied pictures, until
    // one is set.
    BlendFunc getBlendFunc() const;
    void setBlendFunc(const BlendFunc& blend);

    const std::vector<Particle>& getParticles() const { return particles_; }
    // Where a particle stands in this node's space now.
    Vec2 particlePosition(const Particle& p) const;

    // Schedules the update again after a cleanup (a move between parents).
    void onEnter() override;
    void update(float dt) override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;
    bool initWithConfig(std::shared_ptr<const ParticleConfig> config);

private:
    void addParticle();
    void initParticle(Particle& p);
    void advance(Particle& p, float dt) const;
    // The birth point of a particle in the space of the position type.
    Vec2 emissionOrigin() const;
    AffineTransform originSpaceToNode() const;
    void loadTexture();
    void releaseTexture();

    std::shared_ptr<const ParticleConfig> config_;
    EmitterSettings settings_;
    Texture* texture_ = nullptr;
    BlendFunc fileBlend_;
    BlendFunc blend_;
    bool blendFromFile_ = true;
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0.f;
    double emitCounter_ = 0.0;
};

}  // namespace eng
