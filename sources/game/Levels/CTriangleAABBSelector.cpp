/*
 * Builds twelve triangles from a box's corners once, at construction, and afterwards hands out
 * copies of them. The box and line queries forward to the plain query, which caps the number at
 * the caller's array size, moves the copies by the matrix and reports how many it wrote.
 */
#include "game/Levels/CTriangleAABBSelector.h"

CTriangleAABBSelector::CTriangleAABBSelector(const engine::core::aabbox3df& box)
{
    engine::core::vector3df e[8];
    box.getEdges(e);
    // Two successive rows cover one face and share its diagonal: {3, 0, 2} and {3, 1, 0} use
    // corners 0 to 3. The table depends on the order in which getEdges writes the corners.
    static const int kCorners[kTriangleCount][3] = {{3, 0, 2}, {3, 1, 0}, {3, 2, 7}, {7, 2, 6}, {7, 6, 4}, {5, 7, 4},
                                                    {5, 4, 0}, {5, 0, 1}, {1, 3, 7}, {1, 7, 5}, {0, 6, 2}, {0, 4, 6}};
    for (int i = 0; i < kTriangleCount; ++i)
        m_triangles[i].set(e[kCorners[i][0]], e[kCorners[i][1]], e[kCorners[i][2]]);
}

void CTriangleAABBSelector::getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                         const engine::core::matrix4* transform) const
{
    // Room for 5 gives 5 triangles, room for 20 gives 12, and a negative size gives none.
    int count = arraySize < kTriangleCount ? arraySize : kTriangleCount;
    if (count < 0)
        count = 0;
    const engine::core::matrix4 identity;
    const engine::core::matrix4& m = transform ? *transform : identity;
    for (int i = 0; i < count; ++i) {
        triangles[i] = m_triangles[i];
        m.transformVect(triangles[i].CornerA);
        m.transformVect(triangles[i].CornerB);
        m.transformVect(triangles[i].CornerC);
    }
    outTriangleCount = count;
}

void CTriangleAABBSelector::getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                         const engine::core::aabbox3df&, const engine::core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleAABBSelector::getTriangles(engine::core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                         const engine::core::line3df&, const engine::core::matrix4* transform) const
{
    getTriangles(triangles, arraySize, outTriangleCount, transform);
}
