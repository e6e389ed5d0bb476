#pragma once

#include "engine/render/PixelKernels.h"

// The kernel sets, one file each; engine-internal.
namespace eng::pixel {

const SpanKernels& referenceKernels();
#if defined(__x86_64__)
const SpanKernels& sse2Kernels();
const SpanKernels& avx2Kernels();
#endif

}  // namespace eng::pixel
