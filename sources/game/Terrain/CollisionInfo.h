#pragma once
// The record of one collision query, the terrain's and the level's alike: the
// segment's two ends, the point hit and its normal, the ground's height there
// and the margin the query keeps above it. A plain value; all zero when made.
#include "core/vector3d.h"

struct CollisionInfo
{
    engine::core::vector3d<float> start{0.f, 0.f, 0.f};
    engine::core::vector3d<float> end{0.f, 0.f, 0.f};
    engine::core::vector3d<float> hitPoint{0.f, 0.f, 0.f};
    engine::core::vector3d<float> normal{0.f, 0.f, 0.f};
    float height = 0.f;
    float margin = 0.f;
};
