#pragma once

#include <map>
#include <string>

namespace eng {

class ShaderProgram;

// Programs by key, holding one reference each. The engine's own programs
// are there from the start.
class ShaderCache {
public:
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTextureGray = "ShaderPositionTextureGray";

    static ShaderCache& getInstance();

    // Null for an unknown key.
    ShaderProgram* getProgram(const std::string& key) const;
    void addProgram(ShaderProgram* program, const std::string& key);
    // Puts the engine's own programs back under their keys; others stay.
    void reloadDefaultShaders();
    // The engine's own programs only (tests).
    void reset();

private:
    ShaderCache();
    ~ShaderCache();
    void clear();

    std::map<std::string, ShaderProgram*> programs_;
};

}  // namespace eng
