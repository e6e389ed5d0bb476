/*
 * Times two particle operations: creating a system from a file already in the cache, and updating
 * one that has been running for a while. Both use the same settings file, written to a temporary
 * folder on first use and removed when the program's statics are destroyed.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/files/FileUtils.h"
#include "engine/particles/ParticleCache.h"
#include "engine/particles/ParticleSystem.h"

namespace {

// A sparkle like the brush's: 500 particles with every variance in use.
struct Folder {
    std::string path;
    ~Folder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

std::string sparkleFile() {
    static Folder folder;
    static std::string path;
    if (!path.empty()) return path;
    std::string tmpl = (std::filesystem::temp_directory_path() / "salon-bench-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl itself, so the folder's real name is known only after this
    // call.
    if (!mkdtemp(tmpl.data())) std::abort();
    folder.path = tmpl;
    path = tmpl + "/sparkle.plist";
    // The stream closes when the function returns, so the text is on disk before a caller loads
    // the file.
    std::ofstream out(path);
    out << "<plist version=\"1.0\"><dict>";
    const char* fields[][2] = {{"maxParticles", "500"},         {"particleLifespan", "1"},
                               {"particleLifespanVariance", "0.5"}, {"duration", "-1"},
                               {"angle", "90"},                {"angleVariance", "180"},
                               {"speed", "60"},                {"speedVariance", "30"},
                               {"gravityy", "-40"},            {"radialAcceleration", "5"},
                               {"tangentialAcceleration", "8"}, {"startParticleSize", "12"},
                               {"startParticleSizeVariance", "4"}, {"finishParticleSize", "2"},
                               {"startColorRed", "1"},         {"startColorAlpha", "1"},
                               {"startColorVarianceGreen", "0.5"}, {"sourcePositionVariancex", "30"},
                               {"sourcePositionVariancey", "30"}};
    for (auto& f : fields) out << "<key>" << f[0] << "</key><real>" << f[1] << "</real>";
    out << "</dict></plist>";
    return path;
}

void BM_CreateFromCache(benchmark::State& state) {
    const std::string file = sparkleFile();
    // Emptying the cache and creating once puts the load of the file outside the timed loop.
    eng::ParticleCache::getInstance().purge();
    eng::ParticleSystem::create(file);
    for (auto _ : state) {
        eng::ParticleSystem* ps = eng::ParticleSystem::create(file);
        benchmark::DoNotOptimize(ps);
        // Frees the system made in this round, so the measured time includes its destruction and
        // systems do not pile up.
        eng::AutoreleasePool::current().drain();
    }
}
BENCHMARK(BM_CreateFromCache);

void BM_UpdateFullSystem(benchmark::State& state) {
    eng::Random::srand(3);
    eng::ParticleSystem* ps = eng::ParticleSystem::create(sparkleFile());
    // Needed before the drain, which would otherwise destroy the system.
    ps->retain();
    eng::AutoreleasePool::current().drain();
    // 120 steps of 1/60 s make 2 s, longer than the longest particle life of 1 + 0.5 = 1.5 s, so
    // particles are already dying and being replaced when timing starts.
    for (int i = 0; i < 120; ++i) ps->update(1.f / 60.f);
    for (auto _ : state) ps->update(1.f / 60.f);
    state.counters["particles"] = static_cast<double>(ps->getParticleCount());
    ps->release();
}
BENCHMARK(BM_UpdateFullSystem);

}  // namespace

BENCHMARK_MAIN();
