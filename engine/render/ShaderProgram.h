#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace eng {

class ShaderProgram;

// What a fragment function gets: the sampled premultiplied texels of a
// span, the vertex colour (rgb already times opacity), and where to write.
struct FragmentSpan {
    const std::uint8_t* texels = nullptr;
    std::uint8_t* out = nullptr;
    int count = 0;
    Color4B vertexColor;
    const Color4B* vertexColors = nullptr;  // one per pixel when the quad's colours differ
};
using FragmentFunction = void (*)(const FragmentSpan& span, const ShaderProgram& program);

// A program is a CPU fragment function plus its named uniforms. Programs
// built from shader sources map the fragment source to a function: the
// engine's own sources, and the channel tint
//     gl_FragColor = vec4(t.r * c.r, t.g * c.g, t.b * c.b, t.a)
// (or vec4(t.rgb * c, t.a)) where t is the texture sample and c a vec3
// uniform. Any other source draws as texture times vertex colour, with a log
// line.
class ShaderProgram : public Ref {
public:
    static const char* const kPositionTextureColorVert;
    static const char* const kPositionTextureColorFrag;
    static const char* const kPositionTextureGrayFrag;

    static ShaderProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    static ShaderProgram* createWithFunction(FragmentFunction function, const std::vector<std::string>& uniforms);

    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    bool initWithFunction(FragmentFunction function, const std::vector<std::string>& uniforms);

    // Kept so that code written for a GPU reads the same; attributes and the
    // built-in matrices have no meaning for the CPU renderer.
    void bindAttribLocation(const std::string& name, unsigned index);
    bool link();
    void updateUniforms() {}
    void use() const {}
    void setUniformsForBuiltins() const {}
    bool isLinked() const { return linked_; }

    // -1 for a name the program lacks.
    int getUniformLocation(const std::string& name) const;
    void setUniform1f(int location, float x) { setUniform4f(location, x, 0.f, 0.f, 0.f); }
    void setUniform3f(int location, float x, float y, float z) { setUniform4f(location, x, y, z, 0.f); }
    void setUniform4f(int location, float x, float y, float z, float w);
    // Zeros for an unknown location.
    std::array<float, 4> getUniform(int location) const;

    // Texture times vertex colour; the renderer skips the call for white.
    bool isStandard() const { return function_ == nullptr; }
    void shade(const FragmentSpan& span) const;

    // Uniforms the fragment function reads, in its own order (the tint's
    // colour is operand 0).
    std::array<float, 4> operand(std::size_t index) const;

private:
    struct Uniform {
        std::string name;
        std::array<float, 4> value{};
    };

    FragmentFunction function_ = nullptr;
    std::vector<Uniform> uniforms_;
    std::vector<int> operands_;
    bool linked_ = false;
};

// Texture times vertex colour.
void fragmentPositionTextureColor(const FragmentSpan& span, const ShaderProgram& program);
// grey = 0.299 R + 0.587 G + 0.114 B of the texel, alpha kept, vertex colour unused.
void fragmentGray(const FragmentSpan& span, const ShaderProgram& program);
// (t.r * c.r, t.g * c.g, t.b * c.b, t.a) with c the vec3 operand 0, vertex colour unused.
void fragmentChannelTint(const FragmentSpan& span, const ShaderProgram& program);

}  // namespace eng
