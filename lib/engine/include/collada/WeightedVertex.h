#pragma once
// Weighted copies of vertex components (three floats each) for morphing
// meshes: a morph target's positions or normals added to, or written over,
// the destination mesh scaled by the target's weight. Strides are in bytes;
// nothing is allocated and the arrays are the caller's.
#include <cstddef>

namespace engine
{
namespace collada
{

//! dst_i += src_i * weight for i < count; nothing for a weight that does not
//! count (0 or denormal); exactly 1.0 adds without scaling.
void addWeightedVertex(void* dst, size_t dstStride, const void* src, size_t srcStride, float weight, size_t count);

//! dst_i = src_i * weight for i < count; nothing for a weight that does not
//! count (the destination keeps its values); exactly 1.0 copies (one block
//! when both strides are 12).
void setWeightedVertex(void* dst, size_t dstStride, const void* src, size_t srcStride, float weight, size_t count);

} // namespace collada
} // namespace engine
