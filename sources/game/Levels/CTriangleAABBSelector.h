#pragma once
// A triangle selector presenting an axis-aligned box as its 12 surface
// triangles. It owns nothing but its triangles; the box and line queries hand
// out the whole set, callers filter.
#include "core/aabbox3d.h"
#include "core/triangle3d.h"
#include "scene/ITriangleSelector.h"

class CTriangleAABBSelector : public engine::scene::ITriangleSelector
{
public:
    explicit CTriangleAABBSelector(const engine::core::aabbox3df& box);

    int getTriangleCount() const override { return kTriangleCount; }
    void getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                      const engine::core::matrix4* transform = nullptr) const override;
    void getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                      const engine::core::aabbox3df& box,
                      const engine::core::matrix4* transform = nullptr) const override;
    void getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                      const engine::core::line3df& line,
                      const engine::core::matrix4* transform = nullptr) const override;

    static const int kTriangleCount = 12;

private:
    engine::core::triangle3df m_triangles[kTriangleCount];
};
