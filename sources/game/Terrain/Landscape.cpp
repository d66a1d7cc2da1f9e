/*
 * Draws height-map tiles with a level of detail that follows the viewer, using binary triangle
 * trees, and answers height and segment queries on the same samples. InitAll fixes the shared map
 * size before a tile's Init cuts it into patches of two root triangles each. For a view, ResetAll
 * empties the shared node pool, then Reset must run on every linked tile before one of them calls
 * Tessellate, because splits cross patch and tile borders. Render then walks the trees and writes
 * vertices and indices into the caller's buffers. Scales, pool, view and output buffers are
 * static, so all tiles work on one view at a time.
 */
#include "game/Terrain/Landscape.h"

#include "scene/SViewFrustum.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

using engine::core::vector3d;

float gROAMDist = 60.f;

bool Landscape::s_DryLand = false;
float Landscape::s_TerrainScale = 2200.f;
float Landscape::s_VerticalScale = 0.075f;
float Landscape::s_InvTerrainScale = 1.f / 2200.f;
float Landscape::s_InvVerticalScale = 1.f / 0.075f;
int Landscape::s_MapSize = 0;
float Landscape::s_InvMapSize = 0.f;
int Landscape::s_PatchesPerSide = 0;
int Landscape::s_PatchTotal = 0;
float Landscape::s_DistanceTable[8] = {};
TriTreeNode Landscape::s_TriPool[Landscape::kPoolSize];
int Landscape::s_NextTriNode = 0;
vector3d<float> Landscape::gViewPosition(0.f, 0.f, 0.f);
const engine::scene::SViewFrustum* Landscape::gFrustum = nullptr;
engine::video::IVideoDriver* Landscape::gDriver = nullptr;
TerrainBuffers* Landscape::gComponents = nullptr;

// Repeats the initial values of the definitions above, so a changed default has to be changed in
// both places. Tiles are not touched and keep patches sized for the old map until their next Init.
void Landscape::ResetStatics()
{
    gROAMDist = 60.f;
    s_DryLand = false;
    s_TerrainScale = 2200.f;
    s_VerticalScale = 0.075f;
    s_InvTerrainScale = 1.f / 2200.f;
    s_InvVerticalScale = 1.f / 0.075f;
    s_MapSize = 0;
    s_InvMapSize = 0.f;
    s_PatchesPerSide = 0;
    s_PatchTotal = 0;
    for (float& d : s_DistanceTable)
        d = 0.f;
    s_NextTriNode = 0;
    gViewPosition = vector3d<float>(0.f, 0.f, 0.f);
    gFrustum = nullptr;
    gDriver = nullptr;
    gComponents = nullptr;
}

// Has to come before a tile's Init, which sizes its patch array from s_PatchTotal. A map size of
// 256 gives 2 patches per side and 4 in total; below 128 there are none.
void Landscape::InitAll(int mapSize)
{
    s_MapSize = mapSize;
    s_PatchesPerSide = mapSize / 128;
    s_PatchTotal = s_PatchesPerSide * s_PatchesPerSide;
    s_InvMapSize = mapSize > 0 ? 1.f / float(mapSize) : 0.f;
    InitDistanceTable();
}

// Entry i is the squared distance, in samples, within which a triangle of level i + 1 with full
// variance is split. For 128 samples at scale 2200, entry 0 is about 6633 squared and entry 1
// about 586 squared. It reads s_MapSize and s_InvTerrainScale, so both must be current.
void Landscape::InitDistanceTable()
{
    for (int i = 0; i < 7; ++i) {
        const float d = gROAMDist / std::pow(float(i + 1), 3.5f) * float(s_MapSize) * 1900.f * s_InvTerrainScale;
        s_DistanceTable[i] = d * d;
    }
    // Level 7 is the deepest that splits by distance and uses this entry as its near limit, so its
    // Morph reaches 1 only at distance 0.
    s_DistanceTable[7] = 0.f;
}

void Landscape::ResetAll(const vector3d<float>& viewPosition, const engine::scene::SViewFrustum* frustum)
{
    gFrustum = frustum;
    // Without a frustum the last view position stays, and Patch::SetVisibility keeps its last
    // answer too, so the view is frozen.
    if (frustum)
        gViewPosition = viewPosition;
    // Hands out the whole pool again, which makes every child pointer in the trees stale until
    // Reset clears it.
    s_NextTriNode = 0;
    s_InvMapSize = s_MapSize > 0 ? 1.f / float(s_MapSize) : 0.f;
    s_InvVerticalScale = 1.f / s_VerticalScale;
    s_InvTerrainScale = 1.f / s_TerrainScale;
}

// Returns null when the pool is used up. Owner and the neighbour links still hold values from an
// earlier use; Split fills them in.
TriTreeNode* Landscape::AllocateTri(Patch*)
{
    if (s_NextTriNode >= kPoolSize)
        return nullptr;
    TriTreeNode* t = &s_TriPool[s_NextTriNode++];
    t->LeftChild = t->RightChild = nullptr;
    t->Morph = 1.f;
    return t;
}

Landscape::~Landscape()
{
    delete[] m_Patches;
    delete[] m_Heights;
}

void Landscape::Init(unsigned char* heights, const vector3d<float>& position, const vector3d<float>& gridOffset)
{
    LandscapeParams p;
    p.heights = heights;
    p.position = position;
    p.gridOffset = gridOffset;
    Init(p);
}

// Takes ownership of the heights, which must come from new[] and must not be the buffer this tile
// already holds, since that one is freed first. A null pointer makes each patch flat at
// defaultHeight.
void Landscape::Init(const LandscapeParams& params)
{
    delete[] m_Patches;
    delete[] m_Heights;
    m_Patches = new Patch[size_t(s_PatchTotal)];
    m_Heights = params.heights;
    m_NodePosition = params.position;
    m_GridOffset = params.gridOffset;
    // Node position and grid offset count in whole tiles: an offset of 1 with 128 samples at scale
    // 2200 moves the tile by 281600 units. Patch::Init reads this position for its box, so it is
    // set before the loop.
    m_WorldPosition = (m_NodePosition + m_GridOffset) * (float(s_MapSize) * s_TerrainScale);
    m_MirrorX = params.mirrorX;
    m_MirrorY = params.mirrorY;
    m_Mirrored = (m_MirrorX || m_MirrorY) ? 1 : 0;
    // A mirrored tile stores every fourth sample: for a map size of 128 it has 32 cells and a
    // stride of 33. Coordinates stay in full samples and the height map shifts them down.
    const int shift = m_Mirrored ? 2 : 0;
    m_Size = s_MapSize >> shift;
    m_Stride = m_Size + 1;
    m_PatchSize = s_PatchesPerSide > 0 ? s_MapSize / s_PatchesPerSide : 128;
    // Splitting by distance stops at this level, so a mirrored tile splits its roots only, apart
    // from splits forced by a neighbour.
    m_DeepestLevel = m_Mirrored ? 2 : 8;
    m_InvSize = m_Size > 0 ? 1.f / float(m_Size) : 0.f;
    m_HeightMap = HeightMap{m_Heights, shift, m_Stride, 0};
    for (int Y = 0; Y < s_PatchesPerSide; ++Y)
        for (int X = 0; X < s_PatchesPerSide; ++X) {
            Patch& p = m_Patches[Y * s_PatchesPerSide + X];
            p.Init(m_PatchSize, m_PatchSize >> shift, X, Y, m_Heights, this, params.defaultHeight);
            p.ComputeVariance();
        }
}

// Links both ways, so one call also updates the tiles passed in. Passing null clears this tile's
// side only; the former neighbour keeps its link back.
void Landscape::SetNeighbors(Landscape* toMinusY, Landscape* toPlusY, Landscape* toMinusX, Landscape* toPlusX)
{
    m_Neighbors[0] = toMinusY;
    m_Neighbors[1] = toPlusY;
    m_Neighbors[2] = toMinusX;
    m_Neighbors[3] = toPlusX;
    if (toMinusY)
        toMinusY->m_Neighbors[1] = this;
    if (toPlusY)
        toPlusY->m_Neighbors[0] = this;
    if (toMinusX)
        toMinusX->m_Neighbors[3] = this;
    if (toPlusX)
        toPlusX->m_Neighbors[2] = this;
}

void Landscape::Reset()
{
    // Brings the viewer into the tile's sample units, the space in which RecursTessellate measures
    // distance.
    m_LocalView = (gViewPosition - m_WorldPosition) * s_InvTerrainScale;
    m_TrianglesWritten = 0;
    m_VerticesWritten = 0;
    const int n = s_PatchesPerSide;
    for (int Y = 0; Y < n; ++Y)
        for (int X = 0; X < n; ++X) {
            Patch* p = getPatch(X, Y);
            p->Reset();
            p->SetVisibility(gFrustum);
            if (p->isVarianceDirty())
                p->ComputeVariance();
        }
    // The left root has its right angle at the patch's (0, 0) corner, so its left side is the x =
    // 0 edge and its right side the y = 0 edge; the right root has the two opposite edges. Each
    // side therefore meets the other kind of root in the next patch, or in the next tile at a
    // border. Null marks the outer edge of the terrain.
    for (int Y = 0; Y < n; ++Y)
        for (int X = 0; X < n; ++X) {
            Patch* p = getPatch(X, Y);
            Landscape* const mx = m_Neighbors[2];
            Landscape* const px = m_Neighbors[3];
            Landscape* const my = m_Neighbors[0];
            Landscape* const py = m_Neighbors[1];
            if (X > 0)
                p->GetBaseLeft()->LeftNeighbor = getPatch(X - 1, Y)->GetBaseRight();
            else
                p->GetBaseLeft()->LeftNeighbor = mx ? mx->getPatch(n - 1, Y)->GetBaseRight() : nullptr;
            if (X < n - 1)
                p->GetBaseRight()->LeftNeighbor = getPatch(X + 1, Y)->GetBaseLeft();
            else
                p->GetBaseRight()->LeftNeighbor = px ? px->getPatch(0, Y)->GetBaseLeft() : nullptr;
            if (Y > 0)
                p->GetBaseLeft()->RightNeighbor = getPatch(X, Y - 1)->GetBaseRight();
            else
                p->GetBaseLeft()->RightNeighbor = my ? my->getPatch(X, n - 1)->GetBaseRight() : nullptr;
            if (Y < n - 1)
                p->GetBaseRight()->RightNeighbor = getPatch(X, Y + 1)->GetBaseLeft();
            else
                p->GetBaseRight()->RightNeighbor = py ? py->getPatch(X, 0)->GetBaseLeft() : nullptr;
        }
}

void Landscape::ComputeBounds()
{
    for (int i = 0; i < s_PatchTotal; ++i)
        m_Patches[i].ComputeBounds();
}

void Landscape::Tessellate()
{
    // A hidden patch is not refined itself, but a visible neighbour can still split its triangles
    // so that the shared edges match.
    for (int i = 0; i < s_PatchTotal; ++i)
        if (m_Patches[i].isVisible())
            m_Patches[i].Tessellate();
}

void Landscape::Render(engine::video::IVideoDriver* driver, TerrainBuffers* buffers)
{
    Render(driver, buffers, 0, s_PatchTotal);
}

// Takes patches from firstPatch up to but not including endPatch, clipped to the tile. Both
// counters restart at 0, so each call overwrites the buffers and the previous range must have been
// drawn by then.
void Landscape::Render(engine::video::IVideoDriver* driver, TerrainBuffers* buffers, int firstPatch, int endPatch)
{
    m_TrianglesWritten = 0;
    m_VerticesWritten = 0;
    gDriver = driver;
    gComponents = buffers;
    if (!buffers)
        return;
    const int end = std::min(endPatch, s_PatchTotal);
    for (int i = std::max(firstPatch, 0); i < end; ++i)
        if (m_Patches[i].isVisible())
            m_Patches[i].Render();
}

void Landscape::RenderBounds(engine::video::IVideoDriver* driver)
{
    gDriver = driver;
    for (int i = 0; i < s_PatchTotal; ++i)
        if (m_Patches[i].isVisible())
            m_Patches[i].RenderBounds();
}

void Landscape::setOffset(const vector3d<float>& position)
{
    m_NodePosition = position;
    m_WorldPosition = (m_NodePosition + m_GridOffset) * (float(s_MapSize) * s_TerrainScale);
    // The patch boxes are in world coordinates and would otherwise cull at the old place.
    ComputeBounds();
}

// The position uses the argument but ComputeBounds reads s_TerrainScale, so the static must
// already hold the same value.
void Landscape::setScale(float terrainScale)
{
    m_WorldPosition = (m_NodePosition + m_GridOffset) * (float(s_MapSize) * terrainScale);
    ComputeBounds();
}

// The plane through the cell's corner and its +x and +y neighbours, at (px, py).
void Landscape::heightPlane(float px, float py, int& s, float& z00, float& z01, float& z10, float& g) const
{
    const int ix = int(px);
    const int iy = int(py);
    s = 1 << m_HeightMap.m_shift;
    z00 = float(m_HeightMap(ix, iy)) * s_VerticalScale;
    z01 = float(m_HeightMap(ix, iy + s)) * s_VerticalScale;
    z10 = float(m_HeightMap(ix + s, iy)) * s_VerticalScale;
    // With s = 1, heights 40 and 80 along x at vertical scale 0.075 give z00 = 3 and z10 = 6.
    // Halfway between them, with z01 = 3, the plane is at 4.5, times 2200 makes 9900.
    g = (z00 + (z10 - z00) * (px - float(ix)) / float(s) + (z01 - z00) * (py - float(iy)) / float(s)) * s_TerrainScale;
}

// Uses only X and Y of info.end. The height is measured from the tile's own Z, which is not added.
bool Landscape::ComputeHeight(CollisionInfo& info) const
{
    const vector3d<float> p = (info.end - m_WorldPosition) * s_InvTerrainScale;
    // Written so that NaN falls outside too.
    if (!(p.X >= 0.f && p.Y >= 0.f && p.X < float(s_MapSize) && p.Y < float(s_MapSize)))
        return false;
    int s;
    float z00, z01, z10, g;
    heightPlane(p.X, p.Y, s, z00, z01, z10, g);
    info.height = g;
    // Not of unit length: with s = 1, z10 higher than z00 by 3 and z01 level with it, this is (-3,
    // 0, 1).
    info.normal = vector3d<float>(float(s) * (z00 - z10), float(s) * (z00 - z01), float(s * s));
    return true;
}

// Tests points along the segment at most 200 units apart, until the sample limit below makes the
// steps longer. Terrain thinner than a step can be passed over.
bool Landscape::ComputeCollision(CollisionInfo& info) const
{
    const vector3d<float> d = info.end - info.start;
    const float len = d.getLength();
    // Bounded: a segment longer than the whole terrain gains nothing from more samples.
    const float maxSamples = 1.f + float(s_MapSize) * s_TerrainScale * 8.f / 200.f;
    const float nf = std::min(len / 200.f + 1.f, maxSamples);
    // Also turns away a NaN length, which passes through std::min.
    if (!(nf >= 1.f))
        return false;
    const int n = int(nf);
    for (int i = 0; i < n; ++i) {
        // Runs from the end back towards the start, so the hit nearest the end is reported. A
        // length of 1000 gives 6 samples, at 1, 5/6 and so on down to 1/6; the start itself is not
        // tested.
        const float e = 1.f - float(i) / float(n);
        const vector3d<float> P = info.start + d * e;
        const vector3d<float> q = (P - m_WorldPosition) * s_InvTerrainScale;
        if (!(q.X >= 0.f && q.Y >= 0.f && q.X < float(s_MapSize) && q.Y < float(s_MapSize)))
            continue;
        int s;
        float z00, z01, z10, g;
        heightPlane(q.X, q.Y, s, z00, z01, z10, g);
        if (P.Z - m_WorldPosition.Z < g + info.margin) {
            info.hitPoint = vector3d<float>(P.X, P.Y, g);
            info.normal = vector3d<float>(float(s) * (z00 - z10), float(s) * (z00 - z01), float(s * s));
            return true;
        }
    }
    return false;
}

// ---- Patch ----

void Patch::Init(int patchSize, int patchSamples, int X, int Y, const unsigned char* tileBytes, Landscape* tile,
                 unsigned char defaultHeight)
{
    m_PatchSize = patchSize;
    m_PatchSamples = patchSamples;
    m_WorldX = patchSize * X;
    m_WorldY = patchSize * Y;
    m_OriginZ = 0;
    m_tile = tile;
    const HeightMap& tm = tile->getHeightMap();
    // Moves to the patch's first sample: with stride 257 and 128 samples per patch, patch (1, 1)
    // starts at (257 + 1) x 128 = 33024, which is row 128, column 128. Adjoining patches share
    // their edge samples.
    if (tileBytes)
        m_HeightMap = HeightMap{tileBytes + (Y * tm.m_stride + X) * patchSamples, tm.m_shift, tm.m_stride, 0};
    else
        m_HeightMap = HeightMap{nullptr, 0, 1, defaultHeight};
    for (TriTreeNode* r : {&m_BaseLeft, &m_BaseRight}) {
        r->LeftChild = r->RightChild = nullptr;
        r->LeftNeighbor = r->RightNeighbor = nullptr;
        r->Owner = this;
        r->Morph = 1.f;
    }
    // The two roots share the patch's diagonal as their long side, so each is the other's base
    // neighbour and they split together.
    m_BaseLeft.BaseNeighbor = &m_BaseRight;
    m_BaseRight.BaseNeighbor = &m_BaseLeft;
    m_VarianceDirty = 1;
    m_isVisible = 0;
    ComputeBounds();
}

void Patch::Reset()
{
    for (TriTreeNode* r : {&m_BaseLeft, &m_BaseRight}) {
        r->LeftChild = r->RightChild = nullptr;
        r->LeftNeighbor = r->RightNeighbor = nullptr;
    }
    m_BaseLeft.BaseNeighbor = &m_BaseRight;
    m_BaseRight.BaseNeighbor = &m_BaseLeft;
}

void Patch::SetVisibility(const engine::scene::SViewFrustum* frustum)
{
    if (!frustum)
        return;
    m_isVisible = 1;
    for (unsigned i = 0; i < 6; ++i)
        if (!frustum->testPlane(i, m_box)) {
            m_isVisible = 0;
            return;
        }
}

void Patch::ComputeBounds()
{
    const float S = Landscape::s_TerrainScale;
    const vector3d<float>& wp = m_tile->getWorldPosition();
    // Starts inside out so that the first point sets both corners, which works while world
    // coordinates stay within 1e7.
    m_box = engine::core::aabbox3d<float>(1e7f, 1e7f, 1e7f, -1e7f, -1e7f, -1e7f);
    // Includes the far edge, which is shared with the next patch, so the boxes leave no gap.
    for (int x = 0; x <= m_PatchSize; ++x)
        for (int y = 0; y <= m_PatchSize; ++y)
            m_box.addInternalPoint(vector3d<float>(float(m_WorldX + x) * S, float(m_WorldY + y) * S,
                                                   float(m_HeightMap(x, y)) * Landscape::s_VerticalScale * S) +
                                   wp);
}

// Builds one tree of height errors per root. Corner order and node numbers must match those in
// Tessellate, which looks the errors up by node.
void Patch::ComputeVariance()
{
    const int s = m_PatchSize;
    const HeightMap& H = m_HeightMap;
    m_CurrentVariance = m_VarianceLeft;
    RecursComputeVariance({0, s, H(0, s)}, {s, 0, H(s, 0)}, {0, 0, H(0, 0)}, 1);
    m_CurrentVariance = m_VarianceRight;
    RecursComputeVariance({s, 0, H(s, 0)}, {0, s, H(0, s)}, {s, s, H(s, s)}, 1);
    m_VarianceDirty = 0;
}

unsigned char Patch::RecursComputeVariance(VCorner left, VCorner right, VCorner apex, int node)
{
    const VCorner c{(left.x + right.x) >> 1, (left.y + right.y) >> 1,
                    m_HeightMap((left.x + right.x) >> 1, (left.y + right.y) >> 1)};
    // The error of leaving this triangle whole: the centre's height against the mean of the long
    // side's ends. Ends of 10 and 30 with a centre of 25 give 5.
    int v = std::abs(int(c.h) - ((int(left.h) + int(right.h)) >> 1));
    if (std::abs(left.x - right.x) > 3 || std::abs(left.y - right.y) > 3) {
        // Taking the larger of both children keeps a parent's error at least as high as theirs, so
        // a bump deep in the tree still gets its ancestors split.
        v = std::max<int>(v, RecursComputeVariance(apex, left, c, 2 * node));
        v = std::max<int>(v, RecursComputeVariance(right, apex, c, 2 * node + 1));
    }
    // Only nodes 1 to 31 are kept. An error of 0 is stored as 0.05 and an error of 1 as 0.1, which
    // is just enough to pass the flatness test in RecursTessellate.
    if (node < 32)
        m_CurrentVariance[node] = float(v + 1) / 20.f;
    return static_cast<unsigned char>(v);
}

void Patch::Tessellate()
{
    const int s = m_PatchSize;
    const float X = float(m_WorldX), Y = float(m_WorldY), S = float(s);
    m_CurrentVariance = m_VarianceLeft;
    // Corners are in samples from the tile's origin. Their Z stays 0 because only X and Y are used
    // further down.
    RecursTessellate(&m_BaseLeft, {X, Y + S, 0.f}, {X + S, Y, 0.f}, {X, Y, 0.f}, 1, 1);
    m_CurrentVariance = m_VarianceRight;
    RecursTessellate(&m_BaseRight, {X + S, Y, 0.f}, {X, Y + S, 0.f}, {X + S, Y + S, 0.f}, 1, 1);
}

void Patch::RecursTessellate(TriTreeNode* tri, const vector3d<float>& left, const vector3d<float>& right,
                             const vector3d<float>& apex, int node, int level)
{
    tri->Morph = 1.f;
    // Nodes below the stored levels use the error of their ancestor in the last stored level: node
    // 34 reads entry 17.
    while (node >= 32)
        node >>= 1;
    const float* tree = m_CurrentVariance;
    // Flat ground is not refined, but the root goes on regardless of its error.
    if (tree[node] < 0.1f && level > 1)
        return;
    if (level >= m_tile->getDeepestLevel())
        return;
    const int cx = (int(left.X) + int(right.X)) >> 1;
    const int cy = (int(left.Y) + int(right.Y)) >> 1;
    const float cz = float(m_HeightMap(cx - m_WorldX, cy - m_WorldY)) * Landscape::s_VerticalScale;
    const vector3d<float> centre(float(cx), float(cy), cz);
    const float d2 = centre.getDistanceFromSQ(m_tile->getLocalView());
    const float v = std::min(tree[node], 1.f);
    const float p = node > 1 ? std::min(tree[node >> 1], 1.f) : v;
    const float* D = Landscape::s_DistanceTable;
    // Goes from 0 at the far limit to 1 at the near limit of this level, so new detail grows in
    // instead of popping. With limits of 100 and 20, a squared distance of 60 gives 0.5. Stored
    // errors are above 0 and a parent's is never smaller, so the divisor stays positive once the
    // distance table is filled.
    const float r = (D[level - 1] * p - d2) / (D[level - 1] * p - D[level] * v);
    if (!(r > 0.f)) {
        tri->Morph = 0.f;
        // A root too far away is still split, with Morph 0, so its centre lies on the unsplit
        // surface.
        if (level != 1)
            return;
    } else {
        tri->Morph = std::min(r, 1.f);
    }
    Split(tri);
    if (!tri->LeftChild)
        return;
    if (std::fabs(left.X - right.X) >= 3.f || std::fabs(left.Y - right.Y) >= 3.f) {
        RecursTessellate(tri->LeftChild, apex, left, centre, 2 * node, level + 1);
        RecursTessellate(tri->RightChild, right, apex, centre, 2 * node + 1, level + 1);
    }
}

// Splits a triangle together with the one across its long side, so that no crack opens along it.
// Children already present, perhaps from a forced split, are kept; with the pool used up the
// triangle stays whole.
void Patch::Split(TriTreeNode* tri)
{
    if (tri->LeftChild)
        return;
    // A split needs both children: check before taking any.
    if (Landscape::s_NextTriNode + 2 > Landscape::kPoolSize)
        return;
    // The base neighbour is one level coarser, so it is split first; its split points
    // tri->BaseNeighbor at the matching child. The call goes through its Owner because it may lie
    // in another patch or tile.
    if (tri->BaseNeighbor && tri->BaseNeighbor->BaseNeighbor != tri) {
        tri->BaseNeighbor->Owner->Split(tri->BaseNeighbor);
        if (tri->LeftChild)
            return;
        // The forced split may have used the last entries.
        if (Landscape::s_NextTriNode + 2 > Landscape::kPoolSize)
            return;
    }
    TriTreeNode* l = Landscape::AllocateTri(this);
    TriTreeNode* r = Landscape::AllocateTri(this);
    tri->LeftChild = l;
    tri->RightChild = r;
    l->Morph = r->Morph = 1.f;
    l->Owner = r->Owner = tri->Owner;
    // A child's long side is one of the parent's short sides, so the neighbour across that side
    // becomes its base neighbour.
    l->BaseNeighbor = tri->LeftNeighbor;
    l->LeftNeighbor = r;
    l->RightNeighbor = nullptr;
    r->BaseNeighbor = tri->RightNeighbor;
    r->RightNeighbor = l;
    r->LeftNeighbor = nullptr;
    // The neighbour may hold this triangle in any of its three links; whichever it is must now
    // name the child on that side.
    if (TriTreeNode* n = tri->LeftNeighbor) {
        if (n->BaseNeighbor == tri)
            n->BaseNeighbor = l;
        else if (n->LeftNeighbor == tri)
            n->LeftNeighbor = l;
        else if (n->RightNeighbor == tri)
            n->RightNeighbor = l;
    }
    if (TriTreeNode* n = tri->RightNeighbor) {
        if (n->BaseNeighbor == tri)
            n->BaseNeighbor = r;
        else if (n->RightNeighbor == tri)
            n->RightNeighbor = r;
        else if (n->LeftNeighbor == tri)
            n->LeftNeighbor = r;
    }
    if (TriTreeNode* b = tri->BaseNeighbor) {
        // Whichever half splits second joins the four children. When this one is first, the call
        // below splits the other half, finds these children in place and ends there.
        if (b->LeftChild) {
            b->LeftChild->RightNeighbor = r;
            b->RightChild->LeftNeighbor = l;
            l->RightNeighbor = b->RightChild;
            r->LeftNeighbor = b->LeftChild;
        } else {
            b->Owner->Split(b);
        }
    } else {
        l->RightNeighbor = nullptr;
        r->LeftNeighbor = nullptr;
    }
}

// Corners are in patch samples here. A height of -1 means not read yet and an index of -1 means no
// vertex written yet.
void Patch::Render()
{
    const int s = m_PatchSize;
    m_CurrentVariance = m_VarianceLeft;
    RecursRender(&m_BaseLeft, {0, s, -1.f, -1}, {s, 0, -1.f, -1}, {0, 0, -1.f, -1}, 0.f);
    m_CurrentVariance = m_VarianceRight;
    RecursRender(&m_BaseRight, {s, 0, -1.f, -1}, {0, s, -1.f, -1}, {s, s, -1.f, -1}, 0.f);
}

// Appends one vertex and returns its index. The position stays in samples from the tile's corner,
// with neither the world offset nor the terrain scale applied.
int Patch::writeVertex(const Corner& c)
{
    Landscape* tile = m_tile;
    TerrainBuffers* out = Landscape::gComponents;
    const int i = tile->m_VerticesWritten++;
    const float wx = float(m_WorldX + c.x);
    const float wy = float(m_WorldY + c.y);
    out->positions[i] = vector3d<float>(wx, wy, float(m_OriginZ) + c.h * Landscape::s_VerticalScale);
    // Keeps the colour map 2/1024 away from its edges: the coordinate runs from 2/1024 to
    // 1022/1024. The axes are crossed, u following y and v following x.
    float u = (wy * Landscape::s_InvMapSize * 1020.f + 2.f) / 1024.f;
    float v = (wx * Landscape::s_InvMapSize * 1020.f + 2.f) / 1024.f;
    if (tile->mirrorX())
        u = 1.f - u;
    if (tile->mirrorY())
        v = 1.f - v;
    out->texCoords1[i] = engine::core::vector2d<float>(u, v);
    unsigned char* col = out->colors[i];
    if (tile->isMirrored()) {
        out->texCoords0[i] = out->texCoords1[i];
        col[0] = col[1] = col[2] = col[3] = 255;
    } else {
        const float size = float(tile->getSize());
        // Repeats the detail texture 160 times across the tile.
        out->texCoords0[i] = engine::core::vector2d<float>(wx * 160.f / size, wy * 160.f / size);
        col[0] = col[1] = col[2] = 128;
        // Low ground is sea, drawn flat; a land without sea keeps the grain there.
        const float top = Landscape::s_DryLand ? 150.f : 255.f;
        // Alpha 255 hides the detail texture and 128 lets about half of it through. With the top
        // at 255, a height of 3 gives 255, 8 gives 205, and from 16 up the floor of 128 holds.
        col[3] = static_cast<unsigned char>(std::max(128, int(top - 10.f * std::max(0.f, c.h - 3.f))));
    }
    return i;
}

// Draws the leaves below this node and returns the index of the apex vertex. Corners are passed by
// value with height and index filled in, so triangles further down reuse the vertices.
int Patch::RecursRender(TriTreeNode* tri, Corner left, Corner right, Corner apex, float parentMorph)
{
    const float hA = float(m_HeightMap(apex.x, apex.y));
    if (left.h < 0.f)
        left.h = float(m_HeightMap(left.x, left.y));
    if (right.h < 0.f)
        right.h = float(m_HeightMap(right.x, right.y));
    if (apex.h < 0.f)
        apex.h = hA;
    const bool mirroredNear = m_tile->isMirrored() ||
                              (tri->LeftNeighbor && tri->LeftNeighbor->Owner->getTile()->isMirrored()) ||
                              (tri->RightNeighbor && tri->RightNeighbor->Owner->getTile()->isMirrored());
    // Mirrored tiles know only every fourth sample. Beside them an apex on that grid takes its
    // true height and others keep the interpolated one, with no morphing, so that both sides of
    // the border agree.
    if (mirroredNear) {
        if (apex.x % 4 == 0 && apex.y % 4 == 0)
            apex.h = hA;
    } else {
        // The apex comes in at the mean of the split side's ends and moves to its true height:
        // from 15 towards 19 with a morph of 0.25 it lands on 16.
        apex.h = parentMorph * hA + (1.f - parentMorph) * apex.h;
    }
    // One test covers up to three new vertices, so the arrays need room for kMaxVertexCount + 2.
    if (m_tile->m_VerticesWritten < Landscape::kMaxVertexCount) {
        if (left.index < 0)
            left.index = writeVertex(left);
        if (right.index < 0)
            right.index = writeVertex(right);
        if (apex.index < 0)
            apex.index = writeVertex(apex);
    }
    if (tri->LeftChild) {
        // Both halves take the larger morph, so the centre they share gets the same height from
        // either side.
        if (tri->BaseNeighbor && tri->BaseNeighbor->Morph > tri->Morph)
            tri->Morph = tri->BaseNeighbor->Morph;
        Corner centre{(left.x + right.x) >> 1, (left.y + right.y) >> 1, (left.h + right.h) * 0.5f, -1};
        // The centre is the apex of both children; keeping its index lets the second child reuse
        // the vertex the first one wrote.
        centre.index = RecursRender(tri->LeftChild, apex, left, centre, tri->Morph);
        RecursRender(tri->RightChild, right, apex, centre, tri->Morph);
    } else if (left.index >= 0 && right.index >= 0 && apex.index >= 0) {
        // A corner that got no vertex (vertex limit) leaves the triangle undrawn.
        const int t = m_tile->m_TrianglesWritten;
        if (3 * t + 2 < TerrainBuffers::kMaxVertices) {
            uint16_t* idx = Landscape::gComponents->indices + 3 * t;
            idx[0] = static_cast<uint16_t>(left.index);
            idx[1] = static_cast<uint16_t>(right.index);
            idx[2] = static_cast<uint16_t>(apex.index);
        }
        ++m_tile->m_TrianglesWritten;
    }
    return apex.index;
}

void Patch::RenderBounds()
{
    if (Landscape::gDriver)
        Landscape::gDriver->draw3DBox(m_box, engine::video::SColor(255, 0, 255, 0));
}
