/*
 * Shares shader programs by string key and owns one reference to each. The constructor installs
 * the two built-in programs, and reset() empties the map before installing them again.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"

namespace eng {

ShaderCache& ShaderCache::getInstance() {
    static ShaderCache cache;
    return cache;
}

ShaderCache::ShaderCache() { reloadDefaultShaders(); }

ShaderCache::~ShaderCache() { clear(); }

void ShaderCache::clear() {
    for (auto& entry : programs_) entry.second->release();
    programs_.clear();
}

// The pointer is lent without a retain; a caller keeping it past a replacement or reset() needs
// its own reference.
ShaderProgram* ShaderCache::getProgram(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program) {
        engineLog("ShaderCache: null program for \"%s\"", key.c_str());
        return;
    }
    // Retaining comes before the release below, so adding a program again under its own key cannot
    // destroy it.
    program->retain();
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_[key] = program;
    }
}

void ShaderCache::reloadDefaultShaders() {
    auto install = [this](const char* key, const char* fragment) {
        auto* program = new ShaderProgram();
        program->initWithSources(ShaderProgram::kPositionTextureColorVert, fragment);
        program->link();
        addProgram(program, key);
        // Gives up the reference from new, leaving the map's as the only one.
        program->release();
    };
    install(kPositionTextureColor, ShaderProgram::kPositionTextureColorFrag);
    install(kPositionTextureGray, ShaderProgram::kPositionTextureGrayFrag);
}

void ShaderCache::reset() {
    clear();
    reloadDefaultShaders();
}

}  // namespace eng
