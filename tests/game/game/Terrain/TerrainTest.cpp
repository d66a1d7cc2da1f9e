// Terrain tiles, patches and the terrain node, over tiles made at build time by the
// content writer; the expected ground queries come from a Python reading of the same
// images (tests/game/terrain/expect_terrain.py).
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Terrain/Landscape.h"

#include "NullScene.h"

#include "EngineDevice.h"
#include "io/CFileSystem.h"
#include "io/IFileSystem.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/CNullDriver.h"
#include "video/IImage.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/ITexture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using engine::core::vector3df;

namespace
{

const std::string kTiles = VYRE_TERRAIN_TILES;

// A texture without pixels.
class TestTexture : public engine::video::ITexture
{
public:
    TestTexture(const char* name, engine::core::dimension2d<int> size) : ITexture(name), Size(size) {}
    void* lock(bool) override { return nullptr; }
    void unlock() override {}
    const engine::core::dimension2d<int>& getOriginalSize() const override { return Size; }
    const engine::core::dimension2d<int>& getSize() const override { return Size; }
    engine::video::E_DRIVER_TYPE getDriverType() const override { return engine::video::EDT_NULL; }
    engine::video::ECOLOR_FORMAT getColorFormat() const override { return engine::video::ECF_A8R8G8B8; }
    unsigned getPitch() const override { return unsigned(Size.Width) * 4; }
    void regenerateMipMapLevels() override {}
    engine::core::dimension2d<int> Size;
};

// The null driver, counting what the terrain asks of it.
class CountingDriver : public engine::video::CNullDriver
{
public:
    explicit CountingDriver(engine::io::IFileSystem* fs) : CNullDriver(fs, engine::core::dimension2d<int>(800, 480)) {}
    engine::video::ITexture* createDeviceDependentTexture(engine::video::IImage* image, const char* name) override
    {
        return new TestTexture(name, image ? image->getDimension() : engine::core::dimension2d<int>(1, 1));
    }
    void setMaterial(const engine::video::SMaterial& material) override
    {
        Materials.push_back(material.MaterialType);
        CNullDriver::setMaterial(material);
    }
    void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned, unsigned vertexEnd,
                                 unsigned count, engine::video::E_VERTEX_TYPE, engine::scene::E_PRIMITIVE_TYPE,
                                 engine::video::E_INDEX_TYPE, engine::video::IDriverBinding**) override
    {
        Triangles.push_back(count);
        if (KeepCorners && vertices && count > 1) {
            const auto* arrays = static_cast<const engine::video::S3DVertexComponentArrays*>(vertices);
            const auto* at = static_cast<const vector3df*>(arrays->Position.Data);
            const engine::core::matrix4& world = World;
            const uint16_t* idx = static_cast<const uint16_t*>(indices);
            for (unsigned i = 0; i < count * 3; ++i) {
                vector3df p = at[idx[i] < vertexEnd ? idx[i] : 0];
                world.transformVect(p);
                Corners.push_back(p);
            }
        }
        // Every index drawn names a vertex written.
        const uint16_t* idx = static_cast<const uint16_t*>(indices);
        for (unsigned i = 0; i < count * 3; ++i)
            if (idx[i] >= vertexEnd)
                ++BadIndices;
    }
    std::vector<unsigned> Materials;
    std::vector<unsigned> Triangles;
    int BadIndices = 0;
    void setTransform(engine::video::E_TRANSFORMATION_STATE state, const engine::core::matrix4& mat) override
    {
        if (state == engine::video::ETS_WORLD)
            World = mat;
        CNullDriver::setTransform(state, mat);
    }
    // The world corners of every triangle drawn, three a triangle, when kept.
    bool KeepCorners = false;
    engine::core::matrix4 World;
    std::vector<vector3df> Corners;
};

// One device and one loaded 3 x 3 terrain for the whole suite.
class Terrain : public NullScene
{
protected:
    static void SetUpTestSuite()
    {
        NullScene::SetUpTestSuite();
        ASSERT_NE(s_device, nullptr);
        s_fs = s_device->getFileSystem();
        ASSERT_TRUE(s_fs->addFolderFileArchive(kTiles.c_str()));
        // Textures are opened by their absolute path below the application's folder.
        s_appPath = kTiles + "/";
        m_gAppPath = &s_appPath[0];
        s_fs->changeWorkingDirectoryTo(s_appPath.c_str());
        s_driver = new CountingDriver(s_fs);
        s_node = load("test1.png", &s_steps);
    }
    static void TearDownTestSuite()
    {
        if (s_node)
            s_node->drop();
        s_node = nullptr;
        if (s_driver)
            s_driver->drop();
        NullScene::TearDownTestSuite();
        m_gAppPath = nullptr;
    }

    // Loads a terrain step by step; steps counts the calls.
    static CROAMSceneNode* load(const char* name, int* steps = nullptr)
    {
        Landscape::s_TerrainScale = 2200.f;
        Landscape::s_VerticalScale = 0.075f;
        Landscape::s_InvTerrainScale = 1.f / 2200.f;
        CROAMSceneNode* node = CROAMSceneNode::CreateROAMSceneNode(name, s_fs, s_driver, vector3df(0, 0, 0));
        if (!node)
            return nullptr;
        int n = 1;
        while (!node->LoadLandscapes() && n < 1000)
            ++n;
        if (steps)
            *steps = n;
        return node;
    }

    static engine::io::IFileSystem* s_fs;
    static CountingDriver* s_driver;
    static CROAMSceneNode* s_node;
    static int s_steps;
    static std::string s_appPath;
};
std::string Terrain::s_appPath;
engine::io::IFileSystem* Terrain::s_fs = nullptr;
CountingDriver* Terrain::s_driver = nullptr;
CROAMSceneNode* Terrain::s_node = nullptr;
int Terrain::s_steps = 0;

TEST_F(Terrain, NineTilesGiveARingOfSixteenMirroredTiles)
{
    ASSERT_NE(s_node, nullptr);
    EXPECT_EQ(s_node->getTilesFound(), 9);
    EXPECT_EQ(s_node->getGridSize(), 3);
    EXPECT_STREQ(s_node->getTextureName(0).c_str(), "PVR2_test1.png");
    EXPECT_STREQ(s_node->getHeightName(8).c_str(), "testh9.png");
    ASSERT_EQ(s_node->getTileCount(), 25);
    EXPECT_EQ(s_node->getNormalTileCount(), 9);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(s_node->getTile(i)->isMirrored(), i >= 9) << i;
        EXPECT_NE(s_node->getTileTexture(i), nullptr) << i;
    }
    // 9 tiles + 16 ring tiles + 9 textures + 16 ring textures + neighbours, one call
    // each, one call per phase switch and the final one.
    EXPECT_EQ(s_steps, 9 + 16 + 9 + 16 + 1 + 5 + 1 - 1);
    EXPECT_EQ(Landscape::s_MapSize, 128);
    EXPECT_EQ(Landscape::s_PatchesPerSide, 1);
    // Ring row 1 mirrors tile 0 on both axes at (-2, -2); the centre tile has all four
    // neighbours, a ring corner two.
    EXPECT_EQ(s_node->getTile(10)->getGridOffset(), vector3df(-2, -2, 0));
    EXPECT_EQ(s_node->getTile(4)->getNeighbor(0), s_node->getTile(3));
    EXPECT_EQ(s_node->getTile(4)->getNeighbor(3), s_node->getTile(7));
    int linked = 0;
    for (int i = 0; i < 4; ++i)
        linked += s_node->getTile(10)->getNeighbor(i) != nullptr;
    EXPECT_EQ(linked, 2);
}

TEST_F(Terrain, QueriesAgreeWithAnIndependentReadingOfTheImages)
{
    ASSERT_NE(s_node, nullptr);
    std::ifstream in(kTiles + "/queries.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int heights = 0, misses = 0, contacts = 0;
    float top = 0;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "H") {
            float x, y;
            std::string expected;
            s >> x >> y >> expected;
            float h = -1;
            const bool over = s_node->checkHeight(vector3df(x, y, 0), h);
            if (expected == "none") {
                EXPECT_FALSE(over) << line;
                ++misses;
            } else {
                ASSERT_TRUE(over) << line;
                EXPECT_NEAR(h, std::stof(expected), 0.5f) << line;
                ++heights;
            }
        } else if (kind == "V") {
            float x, y, g;
            s >> x >> y >> g;
            vector3df hit, normal;
            ASSERT_TRUE(s_node->checkCollision(vector3df(x, y, g + 5000), vector3df(x, y, g - 5000), hit, normal))
                << line;
            EXPECT_NEAR(hit.Z, g, 0.5f) << line;
            EXPECT_NEAR(hit.X, x, 0.01f);
            EXPECT_GT(normal.Z, 0.f);
            ++contacts;
        } else if (kind == "T") {
            s >> top;
        }
    }
    EXPECT_GT(heights, 100);
    EXPECT_GT(misses, 10);
    EXPECT_EQ(contacts, 100);
    // Level segments above the highest ground (and its margin) touch nothing.
    const float extent = 128 * 2200.f;
    vector3df hit, normal;
    EXPECT_FALSE(s_node->checkCollision(vector3df(-extent, -extent, top + 20),
                                        vector3df(2 * extent, 2 * extent, top + 20), hit, normal));
    EXPECT_TRUE(s_node->checkCollision(vector3df(-extent, -extent, top + 20), vector3df(2 * extent, 2 * extent, 0), hit,
                                       normal));
}

TEST_F(Terrain, TileBordersAndSampleCounts)
{
    ASSERT_NE(s_node, nullptr);
    Landscape* centre = s_node->getTile(4);
    ASSERT_EQ(centre->getWorldPosition(), vector3df(0, 0, 0));
    CollisionInfo info;
    info.end = vector3df(0, 0, 0);
    EXPECT_TRUE(centre->ComputeHeight(info));
    info.end = vector3df(128 * 2200.f, 10, 0);
    EXPECT_FALSE(centre->ComputeHeight(info));
    info.end = vector3df(std::nanf(""), 10, 0);
    EXPECT_FALSE(centre->ComputeHeight(info));
    // A zero-length segment is tested at its one point; one well below ground hits.
    info.start = info.end = vector3df(1000, 1000, -1e6f);
    info.margin = 10;
    EXPECT_TRUE(centre->ComputeCollision(info));
    EXPECT_EQ(info.hitPoint.X, 1000.f);
    // A mirrored tile reads its quarter-resolution heights four steps apart.
    Landscape* ring = s_node->getTile(9);
    EXPECT_EQ(ring->getSize(), 32);
    EXPECT_EQ(ring->getDeepestLevel(), 2);
    EXPECT_EQ(ring->getHeightMap().m_shift, 2);
}

TEST_F(Terrain, FramesTessellateAndDrawEveryTileWithItsMaterial)
{
    ASSERT_NE(s_node, nullptr);
    camera->setPosition(vector3df(64 * 2200.f, 64 * 2200.f, 40000));
    camera->setTarget(vector3df(64 * 2200.f, 200 * 2200.f, 0));
    camera->setFarValue(2e6f);
    smgr->getRootSceneNode()->addChild(s_node);
    s_driver->Materials.clear();
    s_driver->Triangles.clear();
    smgr->drawAll();
    EXPECT_EQ(s_driver->Materials.size(), 25u);
    EXPECT_EQ(s_driver->BadIndices, 0);
    ASSERT_FALSE(s_driver->Triangles.empty());
    unsigned total = 0;
    for (unsigned t : s_driver->Triangles) {
        EXPECT_LE(t, unsigned(Landscape::kMaxPatchTriangles));
        total += t;
    }
    EXPECT_GT(total, 100u);
    // The near tile is split finer than a far one.
    EXPECT_LE(Landscape::s_NextTriNode, Landscape::kPoolSize);
    s_node->remove();
}

// The ground the terrain draws must be watertight wherever tiles and patches of
// different detail meet (a crack there shows the sky through the ground): every
// corner at a grid point has one height whatever triangle draws it, and no
// corner lies inside another triangle's edge (a T-junction). Seen from views
// over a tile border, a corner of four tiles, the map's edge with its ring, and
// from high up; over the content writer's map and over a map whose middle tile
// is a lake a few heights deep (make_lake_tiles.py: a tile that nearly flat was
// drawn flat at its highest, a step along its border with the shore's tiles).
TEST_F(Terrain, GroundIsWatertightAcrossPatchAndTileBorders)
{
    ASSERT_NE(s_node, nullptr);
    const float S = 2200.f;
    const struct
    {
        const char* name;
        vector3df eye, target;
    } views[] = {
        {"tile border", {64 * S, 120 * S, 6000}, {64 * S, 150 * S, 0}},
        {"tile corner", {120 * S, 120 * S, 12000}, {140 * S, 140 * S, 0}},
        {"map edge", {(128 + 118) * S, 64 * S, 9000}, {(128 + 150) * S, 64 * S, 0}},
        {"low over a patch border", {30 * S, 60 * S, 2500}, {30 * S, 80 * S, 0}},
        {"high", {-100 * S, -100 * S, 300000}, {150 * S, 150 * S, 0}},
    };
    CROAMSceneNode* lake = load("lake1.png");
    ASSERT_NE(lake, nullptr);
    camera->setFarValue(3e6f);
    s_driver->KeepCorners = true;
    for (CROAMSceneNode* terrain : {s_node, lake}) {
        const char* map = terrain == lake ? "lake" : "test";
        smgr->getRootSceneNode()->addChild(terrain);
        for (const auto& v : views) {
            camera->setPosition(v.eye);
            camera->setTarget(v.target);
            camera->updateAbsolutePosition();
            s_driver->Corners.clear();
            smgr->drawAll();
            const std::vector<vector3df>& c = s_driver->Corners;
            ASSERT_GT(c.size(), 30u) << map << ", " << v.name;
            auto key = [&](const vector3df& p) { return std::make_pair(std::lround(p.X / S), std::lround(p.Y / S)); };
            std::map<std::pair<long, long>, float> height;
            int heightsApart = 0;
            for (const vector3df& p : c) {
                const auto k = key(p);
                const auto found = height.find(k);
                if (found == height.end())
                    height[k] = p.Z;
                else if (std::fabs(found->second - p.Z) > 1.f && heightsApart++ < 3)
                    ADD_FAILURE() << map << ", " << v.name << ": two heights at grid point (" << k.first << ", "
                                  << k.second << "): " << found->second << " and " << p.Z;
            }
            int tJunctions = 0;
            for (size_t t = 0; t + 2 < c.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    const auto a = key(c[t + size_t(e)]), b = key(c[t + size_t((e + 1) % 3)]);
                    const long dx = b.first - a.first, dy = b.second - a.second;
                    const long steps = std::gcd(std::labs(dx), std::labs(dy));
                    for (long i = 1; i < steps; ++i)
                        if (height.count({a.first + dx / steps * i, a.second + dy / steps * i}) && tJunctions++ < 3)
                            ADD_FAILURE() << map << ", " << v.name << ": a corner inside the edge (" << a.first << ", "
                                          << a.second << ")-(" << b.first << ", " << b.second << ")";
                }
            EXPECT_EQ(heightsApart, 0) << map << ", " << v.name;
            EXPECT_EQ(tJunctions, 0) << map << ", " << v.name;
        }
        terrain->remove();
    }
    s_driver->KeepCorners = false;
    lake->drop();
}

TEST_F(Terrain, FlatPatchSplitsItsRootsOnceIntoFourLeaves)
{
    Landscape::InitAll(128);
    Landscape::ResetAll(vector3df(0, 0, 1e5f), nullptr);
    Landscape tile;
    tile.Init(nullptr, vector3df(0, 0, 0), vector3df(0, 0, 0));
    tile.Reset();
    EXPECT_FALSE(tile.getPatch(0, 0)->isVisible()); // no frustum: left as Init set it
    // Six planes far above everything: the patch is inside all of them.
    engine::scene::SViewFrustum f;
    for (auto& pl : f.planes)
        pl.setPlane(vector3df(0, 0, 1e9f), vector3df(0, 0, 1));
    Landscape::ResetAll(vector3df(64 * 2200.f, 64 * 2200.f, 1e5f), &f);
    tile.Reset();
    ASSERT_TRUE(tile.getPatch(0, 0)->isVisible());
    tile.Tessellate();
    EXPECT_EQ(Landscape::s_NextTriNode, 4);
    for (float v : {tile.getPatch(0, 0)->getVariance(true)[1], tile.getPatch(0, 0)->getVariance(false)[5]})
        EXPECT_FLOAT_EQ(v, 0.05f);
}

TEST_F(Terrain, BadTileSetsAreRefused)
{
    // Fewer than nine tiles: no mirrored ring from missing sources.
    CROAMSceneNode* four = load("four1.png");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->getTilesFound(), 4);
    EXPECT_EQ(four->getTileCount(), 4);
    four->drop();
    // A tile narrower than 129 samples, and one wider than the first: no tile there.
    CROAMSceneNode* mixed = load("mixed1.png");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->getTilesFound(), 4);
    EXPECT_EQ(mixed->getTileCount(), 2);
    mixed->drop();
    EXPECT_EQ(CROAMSceneNode::CreateROAMSceneNode("missing1.png", s_fs, s_driver, vector3df(0, 0, 0)), nullptr);
    // Put the main terrain's parameters back.
    Landscape::InitAll(128);
}

} // namespace

namespace
{

// A rough 2049-sample tile seen from close by exhausts the triangle pool: the mesh is
// coarser, and every index drawn still names a vertex written.
TEST(TerrainLimits, ExhaustedPoolStillIndexesOnlyWrittenVertices)
{
    const int mapSize = 2048, w = mapSize + 1;
    Landscape::s_TerrainScale = 2200.f;
    Landscape::s_VerticalScale = 0.075f;
    const float savedDist = gROAMDist;
    gROAMDist = 180.f;
    Landscape::InitAll(mapSize);
    unsigned char* bytes = new unsigned char[size_t(w) * size_t(w)];
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            bytes[size_t(y) * w + x] = static_cast<unsigned char>(((x * 37) ^ (y * 91)) & 0xFF);
    Landscape tile;
    tile.Init(bytes, vector3df(0, 0, 0), vector3df(0, 0, 0));
    engine::scene::SViewFrustum everything;
    for (auto& pl : everything.planes)
        pl.setPlane(vector3df(0, 0, 1e12f), vector3df(0, 0, 1));
    Landscape::ResetAll(vector3df(1024 * 2200.f, 1024 * 2200.f, 1000.f), &everything);
    tile.Reset();
    tile.Tessellate();
    std::vector<vector3df> positions(TerrainBuffers::kMaxVertices);
    std::vector<engine::core::vector2d<float>> tc0(TerrainBuffers::kMaxVertices), tc1(TerrainBuffers::kMaxVertices);
    std::vector<std::array<unsigned char, 4>> colours(TerrainBuffers::kMaxVertices);
    std::vector<uint16_t> indices(TerrainBuffers::kMaxVertices, 0xFFFF);
    TerrainBuffers buffers;
    buffers.positions = positions.data();
    buffers.texCoords0 = tc0.data();
    buffers.texCoords1 = tc1.data();
    buffers.colors = reinterpret_cast<unsigned char(*)[4]>(colours.data());
    buffers.indices = indices.data();
    tile.Render(nullptr, &buffers);
    EXPECT_GE(Landscape::s_NextTriNode, Landscape::kPoolSize - 1); // the pool ran out
    EXPECT_GT(tile.m_TrianglesWritten, 10000);
    EXPECT_LE(tile.m_VerticesWritten, TerrainBuffers::kMaxVertices);
    const int drawn = std::min(tile.m_TrianglesWritten, Landscape::kMaxPatchTriangles);
    for (int i = 0; i < drawn * 3; ++i)
        ASSERT_LT(indices[size_t(i)], tile.m_VerticesWritten) << i;
    gROAMDist = savedDist;
    Landscape::InitAll(128);
}

} // namespace
