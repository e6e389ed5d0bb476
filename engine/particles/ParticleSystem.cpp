/*
 * Runs a particle emitter as a scene node. A description comes from ParticleCache or the caller,
 * and its settings are copied into the system, which then works only from that copy. On each
 * update new particles are born through addParticle, then all live ones are aged, moved by advance
 * or removed. A particle stores its birth point and its offset separately, and particlePosition
 * joins them when a position is needed.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleCache.h"

namespace eng {

namespace {

constexpr float kDegToRad = static_cast<float>(M_PI / 180.0);
// After the nodes' own updates.
constexpr int kUpdatePriority = 1;

float minus1to1() { return Random::random01() * 2.f - 1.f; }

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Each channel gets its own random draw, so a variance shifts the hue as well as the brightness.
// Results are clamped: 0.9 with variance 0.4 and a draw of 0.5 gives 1.1, stored as 1.
Color4F varied(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * minus1to1()), clamp01(base.g + var.g * minus1to1()),
            clamp01(base.b + var.b * minus1to1()), clamp01(base.a + var.a * minus1to1())};
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto config = ParticleCache::getInstance().load(plistFile);
    if (!config) return nullptr;
    return createWithConfig(std::move(config));
}

ParticleSystem* ParticleSystem::createWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!config) {
        engineLog("ParticleSystem: no emitter description");
        return nullptr;
    }
    auto* ps = new ParticleSystem();
    if (!ps->initWithConfig(std::move(config))) {
        delete ps;
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

ParticleSystem::~ParticleSystem() { releaseTexture(); }

bool ParticleSystem::initWithConfig(std::shared_ptr<const ParticleConfig> config) {
    if (!Node::init()) return false;
    config_ = std::move(config);
    settings_ = config_->settings;
    // Only the first 1024 places are set aside; a larger system grows its list as particles
    // appear.
    particles_.reserve(static_cast<std::size_t>(std::min(settings_.totalParticles, 1024)));
    setPosition(settings_.sourcePosition);
    loadTexture();
    scheduleUpdate(kUpdatePriority);
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Automatic removal at the end of update cancels the schedule, so a system that is added to a
    // scene again needs a new one.
    if (config_ && !isUpdateScheduled()) scheduleUpdate(kUpdatePriority);
}

// Drops live particles and starts emission over. A finished system with autoRemove_ set needs this
// before its next update when it is added again, or that update removes it once more.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.0;
    particles_.clear();
}

// Ends emission only; live particles go on until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = settings_.duration;
    emitCounter_ = 0.0;
}

// Shrinking cuts from the end of the list, which is not sorted by age. The emission rate stays as
// it was.
void ParticleSystem::setTotalParticles(int n) {
    settings_.totalParticles = std::max(0, n);
    if (particles_.size() > static_cast<std::size_t>(settings_.totalParticles))
        particles_.resize(static_cast<std::size_t>(settings_.totalParticles));
}

Vec2 ParticleSystem::emissionOrigin() const {
    switch (settings_.positionType) {
        case ParticlePositionType::Free: return nodeToWorldTransform().apply(Vec2());
        case ParticlePositionType::Relative: return nodeToParentTransform().apply(Vec2());
        case ParticlePositionType::Grouped: break;
    }
    // Grouped particles live in the node's own space, where the origin is zero.
    return {};
}

AffineTransform ParticleSystem::originSpaceToNode() const {
    switch (settings_.positionType) {
        case ParticlePositionType::Free: return worldToNodeTransform();
        case ParticlePositionType::Relative: return parentToNodeTransform();
        case ParticlePositionType::Grouped: break;
    }
    return AffineTransform::identity();
}

Vec2 ParticleSystem::particlePosition(const Particle& p) const {
    // Born with the system at world x 100 and now offset by 5, a particle is at 100 - 130 + 5 =
    // -25 in the node once an unrotated, unscaled system has moved to 130. It thus stays at world
    // x 105.
    return originSpaceToNode().apply(p.startPos) + p.pos;
}

void ParticleSystem::addParticle() {
    particles_.emplace_back();
    initParticle(particles_.back());
}

void ParticleSystem::initParticle(Particle& p) {
    const EmitterSettings& s = settings_;
    // Drawn first because every rate of change below is a difference divided by this lifetime:
    // size 10 to 30 over 2 seconds grows by 10 per second.
    p.timeToLive = std::max(0.f, s.life + s.lifeVar * minus1to1());
    const float ttl = p.timeToLive;
    const auto perSecond = [ttl](float delta) { return ttl > 0.f ? delta / ttl : 0.f; };

    p.pos.x = s.posVar.x * minus1to1();
    p.pos.y = s.posVar.y * minus1to1();
    p.startPos = emissionOrigin();

    const Color4F start = varied(s.startColor, s.startColorVar);
    const Color4F end = varied(s.endColor, s.endColorVar);
    p.color = start;
    p.deltaColor = {perSecond(end.r - start.r), perSecond(end.g - start.g), perSecond(end.b - start.b),
                    perSecond(end.a - start.a)};

    const float startSize = std::max(0.f, s.startSize + s.startSizeVar * minus1to1());
    p.size = startSize;
    if (s.endSize == EmitterSettings::kEndSizeSameAsStart) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, s.endSize + s.endSizeVar * minus1to1());
        p.deltaSize = perSecond(endSize - startSize);
    }

    const float startSpin = s.startSpin + s.startSpinVar * minus1to1();
    const float endSpin = s.endSpin + s.endSpinVar * minus1to1();
    p.rotation = startSpin;
    p.deltaRotation = perSecond(endSpin - startSpin);

    const float a = (s.angle + s.angleVar * minus1to1()) * kDegToRad;
    if (s.mode == EmitterMode::Gravity) {
        const float speed = s.speed + s.speedVar * minus1to1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = s.radialAccel + s.radialAccelVar * minus1to1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * minus1to1();
        // Rotation is clockwise while atan2 counts counter-clockwise, hence the minus: a particle
        // flying straight up gets -90. This replaces the start spin and is set only at birth.
        if (s.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = s.startRadius + s.startRadiusVar * minus1to1();
        const float endRadius = s.endRadius + s.endRadiusVar * minus1to1();
        // The birth offset is saved before pos is overwritten with a point on the circle.
        p.offset = p.pos;
        p.radius = startRadius;
        p.deltaRadius = perSecond(endRadius - startRadius);
        p.angle = a;
        p.radiansPerSecond = (s.rotatePerSecond + s.rotatePerSecondVar * minus1to1()) * kDegToRad;
        // The particle sits opposite its angle: angle 0 with radius 50 puts it 50 to the left of
        // the offset. The same formula in advance keeps the first step free of a jump.
        p.pos = p.offset + Vec2(-std::cos(a), -std::sin(a)) * p.radius;
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (settings_.mode == EmitterMode::Gravity) {
        Vec2 radial;
        const float len = p.pos.length();
        // At the birth point there is no outward direction, so radial and tangential pull stay
        // zero there and gravity alone acts.
        if (len > 0.f) radial = p.pos / len;
        const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        const Vec2 accel = radial * p.radialAccel + tangential + settings_.gravity;
        // Velocity changes before position, so the new speed already counts in this step: from
        // rest, acceleration 10 over 0.5 seconds gives speed 5 and a move of 2.5.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.radiansPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = p.offset + Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // The removal at the end may release the last reference to this system, so it is held until
    // the function returns.
    RefGuard guard(this);
    if (active_) {
        if (settings_.emissionRate > 0.f) {
            const double interval = 1.0 / settings_.emissionRate;
            // Time is not saved up while the system is full, which avoids a burst when places come
            // free. At 100 per second, a step of 1/60 emits one particle and carries about 0.0067
            // seconds over; the next step emits two.
            if (!isFull()) emitCounter_ += dt;
            // The small slack keeps sums of 1/60 from missing a due particle.
            while (!isFull() && emitCounter_ + 1e-7 >= interval) {
                addParticle();
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        if (settings_.duration != EmitterSettings::kForever && elapsed_ + 1e-6f >= settings_.duration) stopSystem();
    }

    // Particles born above are aged by the full step as well, so one whose lifetime is no longer
    // than dt disappears before it is seen.
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // so that the moved particle is aged in this pass too.
            if (i + 1 != particles_.size()) p = particles_.back();
            particles_.pop_back();
        }
    }

    // Waits for the last particle to die, so an effect fades out instead of being cut off when
    // emission stops.
    if (!active_ && particles_.empty() && autoRemove_ && parent_) {
        unscheduleUpdate();
        parent_->removeChild(this, true);
    }
}

}  // namespace eng
