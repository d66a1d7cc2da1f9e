#pragma once
// Intersection of two convex polygons (Sutherland-Hodgman), for nested masks,
// which intersect each triangle of a new mask with each triangle of the mask
// below. Works in place in fixed arrays: no allocation, and no input can make it
// write past them (the result of an m-gon and an n-gon has at most m + n
// vertices).
#include "core/vector2d.h"

namespace flash
{

const int MAX_CLIP_VERTICES = 16;

// The intersection of subject (n vertices) and clip (m vertices), both convex,
// written to out; answers its vertex count (0 when they do not overlap, or when
// n + m exceeds MAX_CLIP_VERTICES). Either winding.
int clip_convex(const engine::core::vector2df* subject, int n, const engine::core::vector2df* clip, int m,
                engine::core::vector2df* out);

} // namespace flash
