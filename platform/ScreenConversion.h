#pragma once

// Design units to screen pixels and back, in single precision as the Java
// side expects them. Results that are not a number or do not fit an int, and
// anything divided by a zero scale, give 0.
namespace screenconversion {

// Toward zero.
int truncate(float v);
// x * scale + origin in one fused step; then alignment 2 adds the origin
// again, alignment 1 takes it away, any other keeps it once.
int designToScreen(int v, float scale, float origin, int align);
int scaleToScreen(int v, float scale);
float screenToDesign(int v, float scale);

}  // namespace screenconversion
