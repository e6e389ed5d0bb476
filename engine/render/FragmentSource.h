#pragma once

#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"

namespace eng {

// What a fragment source computes, as far as the engine can tell.
struct FragmentMatch {
    bool recognised = false;
    FragmentFunction function = nullptr;       // null: texture times vertex colour
    std::vector<std::string> uniforms;         // every uniform the source declares
    std::vector<std::string> operands;         // the uniforms the function reads
};

FragmentMatch matchFragmentSource(const std::string& source);

}  // namespace eng
