#pragma once
// The mission terrain as a scene node. It finds the tile files from one height-map
// name, loads them one step per LoadLandscapes call while the level loads (heights,
// a ring of mirrored border tiles around a 3 x 3 map, textures, neighbour links),
// tessellates every tile when registered and draws them, and answers the ground
// queries gameplay asks: height under a point, first contact of a segment.
//
// Ownership: the node owns its tiles and its vertex arrays and asks the driver to
// remove the tile textures when destroyed (not the detail texture). The tiles share
// terrain-wide statics, so one terrain node exists at a time. Bad tile files give a
// refused tile or terrain and one warning, never a crash.
#include "game/Terrain/Landscape.h"

#include "core/array.h"
#include "core/string.h"
#include "scene/ISceneNode.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SMaterial.h"

#include "scene/SViewFrustum.h"

#include <memory>
#include <vector>

namespace engine
{
namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io
namespace video
{
class ITexture;
}
} // namespace engine

class CROAMSceneNode : public engine::scene::ISceneNode
{
public:
    static constexpr int kMaxTiles = 16;
    static constexpr int kRingTiles = 16;
    // The largest tile side in samples; tiles are 128 x k + 1 samples wide.
    static constexpr int kMaxTileWidth = 2049;

    struct MirrorSetting
    {
        int sourceTile;
        engine::core::vector3d<float> gridOffset;
        signed char mirrorX, mirrorY;
    };
    static const MirrorSetting mirrorSettings[kRingTiles];

    // Null when the first tile's texture is missing. The node comes with one reference.
    static CROAMSceneNode* CreateROAMSceneNode(const char* heightMapName, engine::io::IFileSystem* fileSystem,
                                               engine::video::IVideoDriver* driver,
                                               const engine::core::vector3d<float>& position);

    CROAMSceneNode(int capacity, engine::video::ITexture* detailTexture, int id);
    ~CROAMSceneNode() override;

    // One loading step; true once loading is complete (the next call starts over).
    bool LoadLandscapes();
    // False when the tile is refused (the reason is logged).
    bool addLandscape(int index, const char* heightFileName, engine::video::IVideoDriver* driver,
                      engine::io::IFileSystem* fileSystem, const engine::core::vector3d<float>& gridOffset,
                      signed char mirrorX, signed char mirrorY);
    // The same from an open height file (null: a flat tile at height 0).
    bool addLandscape(int index, engine::io::IReadFile* file, const char* heightFileName,
                      engine::video::IVideoDriver* driver, const engine::core::vector3d<float>& gridOffset,
                      signed char mirrorX, signed char mirrorY);

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    // One point-sized draw with each of the two tile materials (near tiles with the
    // detail texture, the border ring without), whatever the camera sees: the
    // loading's off-screen draw of every look the terrain has.
    void DrawEachMaterial();
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    unsigned getMaterialCount() const override { return 2; }
    engine::video::SMaterial* getMaterial(unsigned i) override { return i < 2 ? &m_materials[i] : nullptr; }
    engine::scene::ISceneNode* clone() override { return clone(nullptr, nullptr); }
    CROAMSceneNode* clone(engine::scene::ISceneNode* newParent, engine::scene::ISceneManager* newManager);
    void setPosition(const engine::core::vector3df& position) override;

    // The ground height under the point and the unit normal of the ground there.
    bool checkHeight(const engine::core::vector3df& point, float& height, engine::core::vector3df& normal) const;
    bool checkHeight(const engine::core::vector3df& point, float& height) const;
    bool checkCollision(const engine::core::vector3df& start, const engine::core::vector3df& end,
                        engine::core::vector3df& hitPoint, engine::core::vector3df& normal) const;
    bool checkCollision(const engine::core::vector3df& point, engine::core::vector3df& hitPoint,
                        engine::core::vector3df& normal) const;

    void setTerrainScale(float scale);
    void setVerticalScale(float scale);
    void InitDistanceTable() { Landscape::InitDistanceTable(); }

    int getTileCount() const { return int(m_tiles.size()); }
    Landscape* getTile(int i) const { return m_tiles[size_t(i)].get(); }
    int getNormalTileCount() const { return m_normalTileCount; }
    int getTilesFound() const { return m_tilesFound; }
    int getGridSize() const { return m_gridSize; }
    const engine::core::stringc& getTextureName(int i) const { return m_textureNames[unsigned(i)]; }
    const engine::core::stringc& getHeightName(int i) const { return m_heightNames[unsigned(i)]; }
    engine::video::ITexture* getTileTexture(int i) const { return m_tileTextures[size_t(i)]; }
    const TerrainBuffers& getBuffers() const { return m_buffers; }
    // The triangles and vertices the last drawn tile wrote.
    int getLastTriangleCount() const { return m_lastTriangles; }
    // The land's linear haze, from groundStart to end in the colour, drawn with the
    // driver's fog; the units' (from start) is put back after the land.
    void setHaze(engine::video::SColor colour, float groundStart, float start, float end, float density);

private:
    engine::video::S3DVertexComponentArrays Arrays() const;
    // The node's own driver, else its scene manager's; null without either.
    engine::video::IVideoDriver* Driver() const;
    bool ringSupported() const { return m_tilesFound == 9; }
    void linkNeighbours();

    engine::video::SMaterial m_materials[2];
    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    std::vector<std::unique_ptr<Landscape>> m_tiles;
    std::vector<engine::video::ITexture*> m_tileTextures;
    engine::video::ITexture* m_detailTexture = nullptr;
    int m_normalTileCount = 0;
    std::unique_ptr<uint16_t[]> m_indices;
    std::unique_ptr<engine::core::vector3d<float>[]> m_positions;
    std::unique_ptr<engine::core::vector2d<float>[]> m_texCoords0, m_texCoords1;
    std::unique_ptr<unsigned char[][4]> m_colors;
    TerrainBuffers m_buffers;
    engine::core::array<engine::core::stringc> m_textureNames, m_heightNames;
    int m_tilesFound = 0;
    int m_gridSize = 0;
    engine::io::IFileSystem* m_fileSystem = nullptr;
    engine::video::IVideoDriver* m_driver = nullptr;
    bool m_mapSizeSet = false;
    bool m_ringWarned = false;
    unsigned char m_loadPhase = 0;
    int m_loadStep = 0;
    int m_lastTriangles = 0;
    engine::scene::SViewFrustum m_frustum;
    struct Haze
    {
        engine::video::SColor colour;
        float groundStart = 0.f, start = 0.f, end = 0.f, density = 0.f;
        bool set = false;
    } m_haze;
};
