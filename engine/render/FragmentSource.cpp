/*
 * Reads a fragment shader as text and finds which of four known formulas its output follows, so
 * that a C++ function can do the work. matchFragmentSource strips comments and directive lines,
 * collects the declarations, then splits the body of main into statements, keeping the locals and
 * the expression given to gl_FragColor. A Matcher compares that expression with the formulas by
 * spelling, not by algebra, so an equal expression written in a way no rule lists stays
 * unrecognised. Names of locals are followed only in isTexture and greyValue.
 */
#include "engine/render/FragmentSource.h"

#include <algorithm>
#include <map>
#include <regex>

namespace eng {

namespace {

// A line comment leaves its newline, so that a directive on the next line still begins a line. A
// block comment becomes one space, so that the words on either side do not join; an unclosed one
// drops the rest of the text.
std::string stripComments(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
            out.push_back(' ');
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

// Drops only the directive lines themselves: text between #ifdef and #endif stays, and macros are
// not expanded.
std::string stripPreprocessor(const std::string& s) {
    std::string out;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        const std::string line = s.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] != '#') out += line + "\n";
        start = end + 1;
    }
    return out;
}

std::string compact(const std::string& s) {
    // Qualifiers have to go while spaces still mark where words end: "lowp vec4 c = a" becomes
    // "vec4c=a", whereas "lowpvec4" would no longer match.
    static const std::regex qualifiers(R"(\b(lowp|mediump|highp)\b)");
    std::string out;
    for (char c : std::regex_replace(s, qualifiers, "")) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    }
    return out;
}

// Splits at separators outside parentheses.
std::vector<std::string> splitTop(const std::string& s, char separator) {
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == separator && depth == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last part is added even when empty, so "a;b;" gives "a", "b" and "", and the result
    // holds at least one part.
    parts.push_back(current);
    return parts;
}

// "name(args)" -> args, when the whole expression is one call of name.
bool callArguments(const std::string& expr, const std::string& name, std::vector<std::string>& args) {
    if (expr.size() < name.size() + 2 || expr.compare(0, name.size() + 1, name + "(") != 0 || expr.back() != ')')
        return false;
    const std::string inner = expr.substr(name.size() + 1, expr.size() - name.size() - 2);
    int depth = 0;
    for (char c : inner) {
        if (c == '(') ++depth;
        // Rejects a closing bracket that belongs to the opening call. In "vec4(a)*vec4(b)" the
        // inner text is "a)*vec4(b", where depth falls to -1 at once, so the product is not taken
        // for one call.
        if (c == ')' && --depth < 0) return false;
    }
    args = splitTop(inner, ',');
    return true;
}

// "base.swizzle" with the dot outside parentheses.
bool swizzle(const std::string& expr, std::string& base, std::string& components) {
    // Scanning from the right finds the last dot outside brackets: "texture2D(s,v.xy).rgb" splits
    // into "texture2D(s,v.xy)" and "rgb", and the dot in v.xy is passed over at depth 1.
    int depth = 0;
    for (std::size_t i = expr.size(); i-- > 0;) {
        const char c = expr[i];
        if (c == ')') ++depth;
        if (c == '(') --depth;
        if (c == '.' && depth == 0) {
            base = expr.substr(0, i);
            components = expr.substr(i + 1);
            return !base.empty() && !components.empty();
        }
    }
    return false;
}

// Accepts one component in either the rgba or the xyzw spelling; channel indexes the table and
// must be 0 to 3.
bool sameChannel(const std::string& comp, int channel) {
    static const char* const names[4][2] = {{"r", "x"}, {"g", "y"}, {"b", "z"}, {"a", "w"}};
    return comp == names[channel][0] || comp == names[channel][1];
}

struct Parsed {
    std::map<std::string, std::string> declared;  // name -> type, for uniforms and varyings
    std::vector<std::string> uniforms;
    std::map<std::string, std::string> locals;    // name -> compact expression
};

class Matcher {
public:
    explicit Matcher(const Parsed& p) : p_(p) {}

    std::string typeOf(const std::string& name) const {
        auto it = p_.declared.find(name);
        // An undeclared name gives an empty string, which equals no type the callers test for.
        return it == p_.declared.end() ? std::string() : it->second;
    }

    // A texture sample: texture2D(sampler, coordinates) or a local holding one.
    bool isTexture(const std::string& expr) const {
        auto local = p_.locals.find(expr);
        // A local may hold another local, so the lookup repeats until it reaches an expression
        // that is not a local's name.
        if (local != p_.locals.end()) return isTexture(local->second);
        std::vector<std::string> args;
        return callArguments(expr, "texture2D", args) && args.size() == 2 && typeOf(args[0]) == "sampler2D";
    }

    bool isVaryingColor(const std::string& expr) const { return typeOf(expr) == "vec4"; }
    bool isVec3Uniform(const std::string& expr) const {
        // The type alone is not enough: a vec3 varying differs from pixel to pixel, while the tint
        // needs one value for the whole draw.
        return typeOf(expr) == "vec3" &&
               std::find(p_.uniforms.begin(), p_.uniforms.end(), expr) != p_.uniforms.end();
    }

    // texture.<channel>, returning the texture expression.
    bool textureChannel(const std::string& expr, int channel, std::string& texture) const {
        // texture is written only on success, and receives the expression as spelled. Callers
        // compare these strings, so a local and the same sample written out count as different
        // textures.
        std::string base, comp;
        if (!swizzle(expr, base, comp) || !sameChannel(comp, channel) || !isTexture(base)) return false;
        texture = base;
        return true;
    }

    bool textureRgb(const std::string& expr, std::string& texture) const {
        std::string base, comp;
        if (!swizzle(expr, base, comp) || (comp != "rgb" && comp != "xyz") || !isTexture(base)) return false;
        texture = base;
        return true;
    }

    // One of the two factors is texture.<channel>, the other uniform.<channel>.
    bool tintProduct(const std::string& expr, int channel, std::string& texture, std::string& uniform) const {
        const auto factors = splitTop(expr, '*');
        if (factors.size() != 2) return false;
        // Tries both orders, so c.r*u.r and u.r*c.r match alike. texture may be set by a try that
        // then fails, so the outputs mean something only when this returns true.
        for (int k = 0; k < 2; ++k) {
            std::string base, comp;
            if (textureChannel(factors[k], channel, texture) && swizzle(factors[1 - k], base, comp) &&
                sameChannel(comp, channel) && isVec3Uniform(base)) {
                uniform = base;
                return true;
            }
        }
        return false;
    }

    // Accepts two spellings, with c a texture sample and u a vec3 uniform: vec4(c.r*u.r, c.g*u.g,
    // c.b*u.b, c.a) and vec4(c.rgb*u, c.a). Alpha has to be the sample's own, unscaled.
    bool tint(const std::string& expr, std::string& uniform) const {
        std::vector<std::string> args;
        if (!callArguments(expr, "vec4", args)) return false;
        std::string texture, alphaTexture;
        if (args.size() == 4) {
            std::string first;
            for (int c = 0; c < 3; ++c) {
                std::string t, u;
                if (!tintProduct(args[static_cast<std::size_t>(c)], c, t, u)) return false;
                if (c == 0) {
                    texture = t;
                    first = u;
                } else if (t != texture || u != first) {
                    return false;
                }
            }
            uniform = first;
            return textureChannel(args[3], 3, alphaTexture) && alphaTexture == texture;
        }
        if (args.size() == 2) {
            const auto factors = splitTop(args[0], '*');
            if (factors.size() != 2) return false;
            for (int k = 0; k < 2; ++k) {
                if (textureRgb(factors[k], texture) && isVec3Uniform(factors[1 - k])) {
                    uniform = factors[1 - k];
                    return textureChannel(args[1], 3, alphaTexture) && alphaTexture == texture;
                }
            }
        }
        return false;
    }

    // The output has to be exactly two factors, in either order; a third factor or a wrapping call
    // makes it fail.
    bool standard(const std::string& expr) const {
        const auto factors = splitTop(expr, '*');
        if (factors.size() != 2) return false;
        return (isVaryingColor(factors[0]) && isTexture(factors[1])) ||
               (isTexture(factors[0]) && isVaryingColor(factors[1]));
    }

    bool greyValue(const std::string& expr, std::string& texture) const {
        auto local = p_.locals.find(expr);
        if (local != p_.locals.end()) return greyValue(local->second, texture);
        std::vector<std::string> args, weights;
        if (!callArguments(expr, "dot", args) || args.size() != 2) return false;
        std::string a = args[0], b = args[1];
        // dot takes its arguments in either order, so when the first is not the texture the two
        // are swapped and tested once more.
        if (!textureRgb(a, texture)) std::swap(a, b);
        if (!textureRgb(a, texture)) return false;
        if (!callArguments(b, "vec3", weights) || weights.size() != 3) return false;
        static const char* const expected[3] = {"0.299", "0.587", "0.114"};
        // The weights are compared as text: "0.299" matches, while ".299" or "0.2990" does not.
        for (int i = 0; i < 3; ++i)
            if (weights[static_cast<std::size_t>(i)] != expected[i]) return false;
        return true;
    }

    bool grey(const std::string& expr) const {
        std::vector<std::string> args, inner;
        if (!callArguments(expr, "vec4", args)) return false;
        std::string texture, t2;
        // The short form vec4(vec3(g), c.a), where the vec3 has a single argument; the form below
        // spells g out three times and needs the same text each time.
        if (args.size() == 2 && callArguments(args[0], "vec3", inner) && inner.size() == 1)
            return greyValue(inner[0], texture) && textureChannel(args[1], 3, t2) && t2 == texture;
        if (args.size() == 4) {
            if (!greyValue(args[0], texture) || args[1] != args[0] || args[2] != args[0]) return false;
            return textureChannel(args[3], 3, t2) && t2 == texture;
        }
        return false;
    }

private:
    // Held by reference, so the Parsed must outlive the Matcher.
    const Parsed& p_;
};

// Copies four values per pixel straight from the texels, so the vertex colour plays no part.
void fragmentTextureOnly(const FragmentSpan& span, const ShaderProgram&) {
    std::copy(span.texels, span.texels + static_cast<std::size_t>(span.count) * 4, span.out);
}

}  // namespace

FragmentMatch matchFragmentSource(const std::string& source) {
    FragmentMatch match;
    const std::string text = stripPreprocessor(stripComments(source));

    Parsed parsed;
    // Runs before compact, since it needs the spaces between words. The groups are the storage
    // word, the type and the name.
    static const std::regex declaration(
        R"(\b(uniform|varying|attribute)\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*;)");
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it) {
        parsed.declared[(*it)[3]] = (*it)[2];
        if ((*it)[1] == "uniform") parsed.uniforms.push_back((*it)[3]);
    }
    // Set before main is looked at, so the uniforms are reported even for a source that is not
    // recognised.
    match.uniforms = parsed.uniforms;

    // npos is carried from one search to the next, so a missing main or brace ends in the single
    // test below.
    const std::size_t mainAt = text.find("main");
    const std::size_t open = mainAt == std::string::npos ? mainAt : text.find('{', mainAt);
    const std::size_t close = open == std::string::npos ? open : text.rfind('}');
    if (close == std::string::npos || close < open) return match;
    const std::string body = compact(text.substr(open + 1, close - open - 1));
    // A brace inside means a nested block or a further function after main, which the flat list of
    // statements cannot express.
    if (body.find('{') != std::string::npos) return match;

    std::string output;
    // With spaces gone the type and the name run together: "vec4c=texture2D(s,v)" gives the name c
    // and the sample as its expression.
    static const std::regex local(R"((?:vec4|vec3|float)(\w+)=(.+))");
    for (const std::string& statement : splitTop(body, ';')) {
        if (statement.empty()) continue;
        std::smatch m;
        if (statement.compare(0, 13, "gl_FragColor=") == 0) {
            // A later assignment replaces an earlier one. The number 13 is the length of
            // "gl_FragColor=".
            output = statement.substr(13);
        } else if (std::regex_match(statement, m, local)) {
            parsed.locals[m[1]] = m[2];
        } else {
            // Anything else, such as "c.r*=0.5" or a second assignment to a local, could change
            // the result unnoticed, so the match is given up.
            return match;
        }
    }
    if (output.empty()) return match;

    Matcher matcher(parsed);
    std::string uniform;
    if (matcher.standard(output)) {
        // function stays null, which stands for texture times vertex colour.
        match.recognised = true;
    } else if (matcher.isTexture(output)) {
        match.recognised = true;
        match.function = fragmentTextureOnly;
    } else if (matcher.tint(output, uniform)) {
        match.recognised = true;
        match.function = fragmentChannelTint;
        // fragmentChannelTint needs to know which uniform holds the tint, so its name goes along
        // as the operand.
        match.operands.push_back(uniform);
    } else if (matcher.grey(output)) {
        match.recognised = true;
        match.function = fragmentGray;
    }
    return match;
}

}  // namespace eng
