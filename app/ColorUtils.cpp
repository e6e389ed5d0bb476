/*
 * Swaps a sprite between the grey and the coloured shader program, both taken from the shared
 * shader cache. The two public functions differ in the key alone; one helper does the lookup, and
 * logs and leaves the node as it was when a step fails.
 */
#include "app/ColorUtils.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/sprites/Sprite.h"

namespace {

void useProgram(eng::Node* node, const char* key) {
    // The cast gives null for a null node as well, so one test covers both cases.
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (!sprite) {
        eng::engineLog("ColorUtils: %s has no shader program to set", node ? "node" : "null node");
        return;
    }
    eng::ShaderProgram* program = eng::ShaderCache::getInstance().getProgram(key);
    if (!program) {
        eng::engineLog("ColorUtils: no program \"%s\"", key);
        return;
    }
    sprite->setShaderProgram(program);
}

}  // namespace

void ColorUtils::AddColorGray(eng::Node* node) { useProgram(node, eng::ShaderCache::kPositionTextureGray); }

void ColorUtils::RemoveColorGray(eng::Node* node) { useProgram(node, eng::ShaderCache::kPositionTextureColor); }
