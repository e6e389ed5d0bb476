#pragma once

#include "engine/base/Color.h"

namespace eng {

struct Position3 {
    float x = 0.f, y = 0.f, z = 0.f;
};

// Texture coordinates, 0..1 across the texture's pixels; v = 0 is the
// texture's first stored row.
struct TexCoord {
    float u = 0.f, v = 0.f;
};

// 24 bytes a vertex: position, colour, texture coordinates.
struct TexturedVertex {
    Position3 position;
    Color4B color;
    TexCoord texCoord;
};

// In triangle-strip order: (tl, bl, tr) and (bl, tr, br).
struct TexturedQuad {
    TexturedVertex tl;
    TexturedVertex bl;
    TexturedVertex tr;
    TexturedVertex br;
};

}  // namespace eng
