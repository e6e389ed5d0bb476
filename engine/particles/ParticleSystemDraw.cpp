#include "engine/particles/ParticleSystem.h"

namespace eng {

// Filled in with the renderer.
void ParticleSystem::loadTexture() {}
void ParticleSystem::releaseTexture() {}
void ParticleSystem::draw(RenderContext&, const AffineTransform&) {}

}  // namespace eng
