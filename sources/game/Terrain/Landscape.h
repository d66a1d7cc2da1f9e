#pragma once
// Terrain tiles and their patches: a square height-map tile cut into 128 x 128-step
// patches, each holding two root triangles that are split every frame by distance
// and roughness (the trees live in one pool shared by all tiles), then written out as
// vertices and 16-bit indices into arrays the terrain node owns. Also the two ground
// queries gameplay asks through the node: height under a point, first contact of a
// segment.
//
// Ownership: a tile owns its height bytes and its patches; neighbour pointers are not
// owned. The terrain-wide parameters and the triangle pool are statics: one terrain
// exists at a time. Nothing here allocates during a frame.
#include "core/aabbox3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "game/Terrain/CollisionInfo.h"

#include <cstdint>

namespace engine
{
namespace scene
{
struct SViewFrustum;
}
namespace video
{
class IVideoDriver;
}
} // namespace engine

class Landscape;
class Patch;

// The float used to set the tessellation distance (60 to 180).
extern float gROAMDist;

// Reads one height byte at full-resolution coordinates; a null pointer reads the
// default byte everywhere.
struct HeightMap
{
    const unsigned char* m_bytes = nullptr;
    int m_shift = 0;
    int m_stride = 1;
    unsigned char m_default = 0;

    unsigned char operator()(int x, int y) const
    {
        if (!m_bytes)
            return m_default;
        return m_bytes[(y >> m_shift) * m_stride + (x >> m_shift)];
    }
};

struct TriTreeNode
{
    TriTreeNode* LeftChild = nullptr;
    TriTreeNode* RightChild = nullptr;
    TriTreeNode* BaseNeighbor = nullptr;
    TriTreeNode* LeftNeighbor = nullptr;
    TriTreeNode* RightNeighbor = nullptr;
    Patch* Owner = nullptr;
    float Morph = 1.f;
};

// Where the patches write a tile's vertices while it is drawn; capacity kMaxVertices
// for every array and kMaxVertices indices.
struct TerrainBuffers
{
    static constexpr int kMaxVertices = 35000;
    engine::core::vector3d<float>* positions = nullptr;
    engine::core::vector2d<float>* texCoords0 = nullptr; // detail
    engine::core::vector2d<float>* texCoords1 = nullptr; // colour map
    unsigned char (*colors)[4] = nullptr;                // red, green, blue, alpha
    uint16_t* indices = nullptr;
};

struct LandscapeParams
{
    unsigned char* heights = nullptr; // owned by the tile from Init on (delete[])
    unsigned char defaultHeight = 0;
    engine::core::vector3d<float> position{0.f, 0.f, 0.f};   // tile units
    engine::core::vector3d<float> gridOffset{0.f, 0.f, 0.f}; // tile units
    signed char mirrorX = 0;
    signed char mirrorY = 0;
};

class Patch
{
public:
    virtual ~Patch() = default;

    virtual void Init(int patchSize, int patchSamples, int X, int Y, const unsigned char* tileBytes, Landscape* tile,
                      unsigned char defaultHeight);
    virtual void Reset();
    virtual void Tessellate();
    virtual void Render();
    virtual void RenderBounds();
    virtual void ComputeVariance();
    virtual void ComputeBounds();
    virtual void Split(TriTreeNode* tri);
    void SetVisibility(const engine::scene::SViewFrustum* frustum);

    TriTreeNode* GetBaseLeft() { return &m_BaseLeft; }
    TriTreeNode* GetBaseRight() { return &m_BaseRight; }
    bool isVisible() const { return m_isVisible != 0; }
    bool isVarianceDirty() const { return m_VarianceDirty != 0; }
    const engine::core::aabbox3d<float>& getBoundingBox() const { return m_box; }
    Landscape* getTile() const { return m_tile; }
    const float* getVariance(bool left) const { return left ? m_VarianceLeft : m_VarianceRight; }

    struct Corner
    {
        int x, y;
        float h;   // height bytes, negative: not sampled yet
        int index; // vertex index, -1: none yet
    };

private:
    struct VCorner
    {
        int x, y;
        unsigned char h;
    };
    void RecursTessellate(TriTreeNode* tri, const engine::core::vector3d<float>& left,
                          const engine::core::vector3d<float>& right, const engine::core::vector3d<float>& apex,
                          int node, int level);
    int RecursRender(TriTreeNode* tri, Corner left, Corner right, Corner apex, float parentMorph);
    unsigned char RecursComputeVariance(VCorner left, VCorner right, VCorner apex, int node);
    int writeVertex(const Corner& c);

    HeightMap m_HeightMap;
    int m_WorldX = 0, m_WorldY = 0;
    int m_OriginZ = 0;
    int m_PatchSize = 0, m_PatchSamples = 0;
    float m_VarianceLeft[32] = {};
    float m_VarianceRight[32] = {};
    float* m_CurrentVariance = m_VarianceLeft;
    unsigned char m_VarianceDirty = 1;
    unsigned char m_isVisible = 0;
    TriTreeNode m_BaseLeft, m_BaseRight;
    engine::core::aabbox3d<float> m_box{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    Landscape* m_tile = nullptr;
};

class Landscape
{
public:
    static constexpr int kPoolSize = 35000;
    static constexpr int kMaxVertexCount = 34997; // a leaf may add three corners
    static constexpr int kMaxPatchTriangles = 11666;

    // Terrain-wide. A dry land (no sea) draws its detail texture on low ground too.
    static bool s_DryLand;
    static float s_TerrainScale, s_VerticalScale, s_InvTerrainScale, s_InvVerticalScale;
    static int s_MapSize;
    static float s_InvMapSize;
    static int s_PatchesPerSide, s_PatchTotal;
    static float s_DistanceTable[8];
    static TriTreeNode s_TriPool[kPoolSize];
    static int s_NextTriNode;
    static engine::core::vector3d<float> gViewPosition;
    static const engine::scene::SViewFrustum* gFrustum;
    static engine::video::IVideoDriver* gDriver;
    static TerrainBuffers* gComponents;

    // The statics back at a fresh process's values (the triangle pool's entries are
    // rewritten as they are taken); no terrain may be alive.
    static void ResetStatics();
    static void InitAll(int mapSize);
    static void InitDistanceTable();
    static void ResetAll(const engine::core::vector3d<float>& viewPosition, const engine::scene::SViewFrustum* frustum);
    static TriTreeNode* AllocateTri(Patch* patch);

    Landscape() = default;
    Landscape(const Landscape&) = delete;
    Landscape& operator=(const Landscape&) = delete;
    virtual ~Landscape();

    void Init(const LandscapeParams& params);
    void Init(unsigned char* heights, const engine::core::vector3d<float>& position,
              const engine::core::vector3d<float>& gridOffset);
    void SetNeighbors(Landscape* toMinusY, Landscape* toPlusY, Landscape* toMinusX, Landscape* toPlusX);

    virtual void Reset();
    virtual void ComputeBounds();
    virtual void Tessellate();
    virtual void Render(engine::video::IVideoDriver* driver, TerrainBuffers* buffers);
    virtual void RenderBounds(engine::video::IVideoDriver* driver);
    virtual void Render(engine::video::IVideoDriver* driver, TerrainBuffers* buffers, int firstPatch, int endPatch);

    void setOffset(const engine::core::vector3d<float>& position);
    void setScale(float terrainScale);
    // The height under info.end, with the ground's normal (not normalised) in info.normal.
    bool ComputeHeight(CollisionInfo& info) const;
    bool ComputeCollision(CollisionInfo& info) const;

    int m_index = 0;
    int m_TrianglesWritten = 0;
    int m_VerticesWritten = 0;

    const HeightMap& getHeightMap() const { return m_HeightMap; }
    const engine::core::vector3d<float>& getWorldPosition() const { return m_WorldPosition; }
    const engine::core::vector3d<float>& getLocalView() const { return m_LocalView; }
    const engine::core::vector3d<float>& getGridOffset() const { return m_GridOffset; }
    bool isMirrored() const { return m_Mirrored != 0; }
    signed char mirrorX() const { return m_MirrorX; }
    signed char mirrorY() const { return m_MirrorY; }
    int getSize() const { return m_Size; }
    int getDeepestLevel() const { return m_DeepestLevel; }
    Patch* getPatch(int X, int Y) { return &m_Patches[Y * s_PatchesPerSide + X]; }
    Patch* getPatches() { return m_Patches; }
    Landscape* getNeighbor(int i) const { return m_Neighbors[i]; } // -Y, +Y, -X, +X

private:
    void heightPlane(float px, float py, int& s, float& z00, float& z01, float& z10, float& g) const;

    HeightMap m_HeightMap;
    unsigned char* m_Heights = nullptr;
    engine::core::vector3d<float> m_LocalView{0.f, 0.f, 0.f};
    engine::core::vector3d<float> m_WorldPosition{0.f, 0.f, 0.f};
    engine::core::vector3d<float> m_NodePosition{0.f, 0.f, 0.f};
    engine::core::vector3d<float> m_GridOffset{0.f, 0.f, 0.f};
    signed char m_MirrorX = 0, m_MirrorY = 0;
    unsigned char m_Mirrored = 0;
    Landscape* m_Neighbors[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_Size = 0;
    int m_Stride = 1;
    int m_PatchSize = 128;
    int m_DeepestLevel = 8;
    float m_InvSize = 0.f;
    Patch* m_Patches = nullptr;
};
