#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/particles/ParticleConfig.h"

namespace eng {

// Parsed particle files by full path. A brush that starts a system on every
// stamp reads its file once.
class ParticleCache {
public:
    static ParticleCache& getInstance();

    // Found through the search paths; null with a log line when the file is
    // missing or is not a particle file (failures are not remembered, so a
    // file that appears later is read).
    std::shared_ptr<const ParticleConfig> load(const std::string& file);

    bool contains(const std::string& file) const;
    void remove(const std::string& file);
    void purge();
    std::size_t size() const { return configs_.size(); }

private:
    ParticleCache() = default;
    std::map<std::string, std::shared_ptr<const ParticleConfig>> configs_;
};

}  // namespace eng
