#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

class Dictionary;

enum class EmitterMode { Gravity, Radius };

// Where emitted particles live: Free leaves them where they were born in
// the world, Relative moves them with the system inside its parent, Grouped
// moves them with every transform of the system.
enum class ParticlePositionType { Free, Relative, Grouped };

// The tunable part of an emitter; a system keeps its own copy, so changing
// one system never touches the shared file.
struct EmitterSettings {
    static constexpr float kForever = -1.f;
    // An end size of this value keeps every particle at its start size.
    static constexpr float kEndSizeSameAsStart = -1.f;

    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;

    int totalParticles = 0;
    float duration = kForever;
    float emissionRate = 0.f;  // particles per second
    float life = 0.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;  // degrees, counter-clockwise from +x

    // Gravity mode
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    bool rotationIsDir = false;

    // Radius mode
    float startRadius = 0.f, startRadiusVar = 0.f;
    float endRadius = 0.f, endRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;  // degrees

    float startSize = 0.f, startSizeVar = 0.f;
    float endSize = 0.f, endSizeVar = 0.f;
    Color4F startColor, startColorVar;
    Color4F endColor, endColorVar;
    float startSpin = 0.f, startSpinVar = 0.f;  // degrees, clockwise
    float endSpin = 0.f, endSpinVar = 0.f;

    Vec2 sourcePosition;
    Vec2 posVar;

    // GL blend factors as the file gives them.
    std::uint32_t blendSrc = 0x0302;  // SRC_ALPHA
    std::uint32_t blendDst = 0x0303;  // ONE_MINUS_SRC_ALPHA
};

// One parsed particle file, shared by every system made from it.
struct ParticleConfig {
    std::string sourcePath;       // full path of the file
    EmitterSettings settings;
    std::string textureFileName;  // as written in the file, may be empty
    std::string textureFolder;    // the file's folder, "" or ending in '/'
    // The embedded picture, inflated: the bytes of an image file.
    std::vector<std::uint8_t> embeddedImage;
    bool embeddedFlipped = false;

    // Null, with a log line, when the dictionary is not an emitter.
    static std::shared_ptr<const ParticleConfig> fromDictionary(const Dictionary& dict, const std::string& sourcePath);
};

}  // namespace eng
