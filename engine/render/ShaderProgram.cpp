/*
 * Stands in for GPU programs with plain functions that run over spans of pixels. Initialising
 * picks the function, either from the fragment source text or directly from the caller, and builds
 * the uniform list, whose indexes serve as locations. Callers then set values by location, and
 * shade() runs the function, which can read them back through operand(). Initialising again
 * discards the values and may change the locations.
 */
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/FragmentSource.h"
#include "engine/render/PixelKernels.h"

namespace eng {

const char* const ShaderProgram::kPositionTextureColorVert = R"(
uniform mat4 u_mvpMatrix;
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = u_mvpMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const ShaderProgram::kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* const ShaderProgram::kPositionTextureGrayFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    float grey = dot(t.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(vec3(grey), t.a);
}
)";

// A failed program is deleted directly, as it has not been handed to the autorelease pool yet. A
// successful one belongs to the pool, so the caller must retain it to keep it.
ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    auto* p = new ShaderProgram();
    if (!p->initWithSources(vertexSource, fragmentSource)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ShaderProgram* ShaderProgram::createWithFunction(FragmentFunction function, const std::vector<std::string>& uniforms) {
    auto* p = new ShaderProgram();
    if (!p->initWithFunction(function, uniforms)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

// The vertex source is only checked for being empty; the fragment source alone decides what is
// drawn. A fragment source that is not recognised is logged but still counts as success.
bool ShaderProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        engineLog("ShaderProgram: empty shader source");
        return false;
    }
    FragmentMatch match = matchFragmentSource(fragmentSource);
    if (!match.recognised) {
        engineLog("ShaderProgram: fragment source not understood; drawing texture times vertex colour");
    }
    uniforms_.clear();
    for (const std::string& name : match.uniforms) uniforms_.push_back(Uniform{name, {}});
    function_ = match.function;
    operands_.clear();
    // Operands are stored as locations, so the uniform list must be filled first. If the colour a
    // function reads is the second uniform, operand 0 holds location 1.
    for (const std::string& name : match.operands) operands_.push_back(getUniformLocation(name));
    linked_ = false;
    return true;
}

// Here each uniform is also an operand, in the order given, so operand(k) is the k-th name. No
// separate link() call is needed.
bool ShaderProgram::initWithFunction(FragmentFunction function, const std::vector<std::string>& uniforms) {
    uniforms_.clear();
    operands_.clear();
    for (const std::string& name : uniforms) {
        uniforms_.push_back(Uniform{name, {}});
        operands_.push_back(static_cast<int>(uniforms_.size()) - 1);
    }
    function_ = function;
    linked_ = true;
    return true;
}

void ShaderProgram::bindAttribLocation(const std::string&, unsigned) {}

// Only sets the flag that isLinked() reports; shade() does not consult it.
bool ShaderProgram::link() {
    linked_ = true;
    return true;
}

int ShaderProgram::getUniformLocation(const std::string& name) const {
    for (std::size_t i = 0; i < uniforms_.size(); ++i)
        if (uniforms_[i].name == name) return static_cast<int>(i);
    return -1;
}

void ShaderProgram::setUniform4f(int location, float x, float y, float z, float w) {
    // Ignores -1 too, so the result of a failed name lookup can be passed straight in.
    if (location < 0 || static_cast<std::size_t>(location) >= uniforms_.size()) return;
    uniforms_[static_cast<std::size_t>(location)].value = {x, y, z, w};
}

std::array<float, 4> ShaderProgram::getUniform(int location) const {
    if (location < 0 || static_cast<std::size_t>(location) >= uniforms_.size()) return {};
    return uniforms_[static_cast<std::size_t>(location)].value;
}

// Goes from operand index to location to value, and gives zeros if either step finds nothing.
std::array<float, 4> ShaderProgram::operand(std::size_t index) const {
    return index < operands_.size() ? getUniform(operands_[index]) : std::array<float, 4>{};
}

void ShaderProgram::shade(const FragmentSpan& span) const {
    // A null function stands for texture times vertex colour, the case isStandard() reports.
    if (function_) {
        function_(span, *this);
    } else {
        fragmentPositionTextureColor(span, *this);
    }
}

void fragmentPositionTextureColor(const FragmentSpan& span, const ShaderProgram&) {
    // Per-pixel colours take precedence; the single vertexColor is used only without them.
    if (span.vertexColors) {
        pixel::modulateSpanVarying(span.out, span.texels, span.count, span.vertexColors);
    } else {
        pixel::modulateSpan(span.out, span.texels, span.count, span.vertexColor);
    }
}

void fragmentGray(const FragmentSpan& span, const ShaderProgram&) {
    const std::uint8_t* in = span.texels;
    std::uint8_t* out = span.out;
    for (int i = 0; i < span.count; ++i, in += 4, out += 4) {
        // 0.299, 0.587 and 0.114 in 16-bit fixed point, summing to 65536.
        const unsigned g = (19595u * in[0] + 38470u * in[1] + 7471u * in[2] + 32768u) >> 16;
        // Fits a byte because the weights sum to 65536: white gives exactly 255, and pure red
        // gives 76. For the same reason the grey of a premultiplied texel cannot exceed its alpha.
        const std::uint8_t grey = static_cast<std::uint8_t>(g);
        const std::uint8_t alpha = in[3];
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out[3] = alpha;
    }
}

// The tint is read once per span. A program without operand 0 gets zeros, which turns the colour
// black and keeps alpha.
void fragmentChannelTint(const FragmentSpan& span, const ShaderProgram& program) {
    const std::array<float, 4> c = program.operand(0);
    unsigned k[3];
    for (int i = 0; i < 3; ++i) {
        // Clamping to 1 keeps the products below within a byte and premultiplied colour no greater
        // than alpha. A uniform of 0.5 becomes 128, which takes a texel value of 200 to 100.
        const float v = std::clamp(c[static_cast<std::size_t>(i)], 0.f, 1.f);
        k[i] = static_cast<unsigned>(std::lround(v * 255.f));
    }
    const std::uint8_t* in = span.texels;
    std::uint8_t* out = span.out;
    for (int i = 0; i < span.count; ++i, in += 4, out += 4) {
        const std::uint8_t alpha = in[3];
        out[0] = static_cast<std::uint8_t>((in[0] * k[0] + 127) / 255);
        out[1] = static_cast<std::uint8_t>((in[1] * k[1] + 127) / 255);
        out[2] = static_cast<std::uint8_t>((in[2] * k[2] + 127) / 255);
        out[3] = alpha;
    }
}

}  // namespace eng
