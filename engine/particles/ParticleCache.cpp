/*
 * Keeps parsed particle files in a map so that repeated loads of one file share a single read-only
 * description. Names are resolved to a full path first, so different spellings of the same file
 * meet in one entry.
 */
#include "engine/particles/ParticleCache.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

namespace eng {

ParticleCache& ParticleCache::getInstance() {
    static ParticleCache cache;
    return cache;
}

std::shared_ptr<const ParticleConfig> ParticleCache::load(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        engineLog("ParticleSystem: cannot find \"%s\"", file.c_str());
        return nullptr;
    }
    auto it = configs_.find(path);
    if (it != configs_.end()) return it->second;

    Dictionary* dict = PropertyList::readDictionary(path);
    if (!dict) {
        engineLog("ParticleSystem: cannot read \"%s\"", file.c_str());
        return nullptr;
    }
    // The dictionary is needed only while it is parsed; the guard holds it for that time.
    RefGuard keep(dict);
    auto cfg = ParticleConfig::fromDictionary(*dict, path);
    if (cfg) configs_[path] = cfg;
    return cfg;
}

bool ParticleCache::contains(const std::string& file) const {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    return !path.empty() && configs_.count(path) != 0;
}

void ParticleCache::remove(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // A file that no longer resolves can still be dropped by passing the full path it was stored
    // under. Systems holding the description keep it alive.
    configs_.erase(path.empty() ? file : path);
}

void ParticleCache::purge() { configs_.clear(); }

}  // namespace eng
