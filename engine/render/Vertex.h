#pragma once

#include "engine/base/Color.h"

namespace eng {

struct Vertex3F {
    float x = 0.f, y = 0.f, z = 0.f;
};

// Texture coordinates, 0..1 across the texture's pixels; v = 0 is the
// texture's first stored row.
struct Tex2F {
    float u = 0.f, v = 0.f;
};

// 24 bytes a vertex: position, colour, texture coordinates.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4B colors;
    Tex2F texCoords;
};

// In triangle-strip order: (tl, bl, tr) and (bl, tr, br).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

}  // namespace eng
