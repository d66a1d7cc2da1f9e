// The terrain node over the recording null driver, fed RAW height samples
// from memory: grid and patch counts, index counts per level of detail,
// crack-free borders, normals, height queries and the camera deltas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "io/CMemoryReadFile.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/ICameraSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// A RAW file of side x side 8-bit samples from height(x, z), in the loader's
// order (x outer, z inner).
template <class Height>
io::IReadFile* rawFile(int side, Height height)
{
	// The file object receives the array with the flag true and so becomes its owner; nothing here
	// deletes it. Samples are cut to 8 bits, so height() has to stay within 0 to 255 or it wraps.
	unsigned char* data = new unsigned char[static_cast<size_t>(side * side)];
	for (int x = 0; x < side; ++x)
		for (int z = 0; z < side; ++z)
			data[x * side + z] = static_cast<unsigned char>(height(x, z));
	return new io::CMemoryReadFile(data, side * side, "heights.raw", true);
}

// Each sample is zero, for tests where only the grid matters and not the relief.
io::IReadFile* flatFile(int side)
{
	return rawFile(side, [](int, int) { return 0; });
}

} // namespace

class TerrainNode : public scenetest::SceneTest
{
protected:
	// Builds a node under the scene root and loads the file into it. The root holds the node after
	// addChild, so the reference from new is dropped at once and the returned pointer stays valid
	// until the node is removed. The caller's reference to the file is used up too, so each call
	// needs a fresh file.
	CTerrainSceneNode* terrain(io::IReadFile* file, int maxLOD = 5, E_TERRAIN_PATCH_SIZE patch = ETPS_17,
	                           const core::vector3df& scale = core::vector3df(1, 1, 1))
	{
		CTerrainSceneNode* node =
		    new CTerrainSceneNode(nullptr, -1, maxLOD, patch, core::vector3df(0, 0, 0), core::quaternion(), scale);
		Smgr->getRootSceneNode()->addChild(node);
		node->drop();
		EXPECT_TRUE(node->loadHeightMapRAW(file, 8));
		file->drop();
		return node;
	}
	// Clears both logs, so after several calls Drawn holds the draws of the last frame alone.
	void frame()
	{
		Driver->Events.clear();
		Driver->Drawn.clear();
		Smgr->drawAll();
	}
};

TEST_F(TerrainNode, GridAndPatchCounts)
{
	struct Case
	{
		int side;
		E_TERRAIN_PATCH_SIZE patch;
		int patchCount;
		int maxLOD;
		video::E_INDEX_TYPE indexType;
	};
	// The patch count is (side - 1) / (patch - 1) rounded down: 128 / 16 = 8, and 129 / 16 is
	// still 8, so the extra row and column of the 130 map belong to no patch. The 5 levels asked
	// for are capped by how often a patch can be halved: 4 times for 16 quads, 3 for 8. The 257
	// map has 66049 vertices, more than 16-bit indices can reach, so it needs 32-bit ones.
	const Case cases[] = {
	    {129, ETPS_17, 8, 4, video::EIT_16BIT},  {130, ETPS_17, 8, 4, video::EIT_16BIT},
	    {257, ETPS_17, 16, 4, video::EIT_32BIT}, {65, ETPS_9, 8, 3, video::EIT_16BIT},
	    {129, ETPS_129, 1, 5, video::EIT_16BIT},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.side);
		CTerrainSceneNode* node = terrain(flatFile(c.side), 5, c.patch);
		const CTerrainSceneNode::STerrainData& data = node->getTerrainData();
		EXPECT_EQ(data.gridSize, c.side);
		EXPECT_EQ(data.patchCount, c.patchCount);
		EXPECT_EQ(data.maxLOD, c.maxLOD);
		EXPECT_EQ(node->getRenderBuffer()->getVertexCount(), unsigned(c.side * c.side));
		EXPECT_EQ(node->getRenderBuffer()->getIndexType(), c.indexType);
		// A patch of 17 vertices has 16 quads a side. At full detail the 129 map needs 8 x 8 x 16
		// x 16 x 6 = 98304 indices; the buffer is sized for that.
		const unsigned step = unsigned(c.patch - 1);
		EXPECT_EQ(node->getRenderBuffer()->getIndexCount(), unsigned(c.patchCount * c.patchCount) * step * step * 6);
		EXPECT_EQ(node->getMaterialCount(), 1u);
		// Taking the node out of the scene releases it, so node and data must not be used after
		// this.
		node->remove();
	}
}

TEST_F(TerrainNode, DistanceThresholdsFollowThePatchSize)
{
	CTerrainSceneNode* node = terrain(flatFile(129));
	// A reference to the node's own array, which is why the override below shows up in t without
	// fetching it again.
	const core::array<double>& t = node->getTerrainData().lodDistanceThreshold;
	ASSERT_EQ(t.size(), 4u);
	// Thresholds are squared distances, which spares a square root when they are compared. Here
	// they are the squares of 17, 34, 68 and 85, that is, the patch size times 1, 2, 4 and 5.
	EXPECT_DOUBLE_EQ(t[0], 289.0);
	EXPECT_DOUBLE_EQ(t[1], 1156.0);
	EXPECT_DOUBLE_EQ(t[2], 4624.0);
	EXPECT_DOUBLE_EQ(t[3], 7225.0);
	// The override takes a plain distance and stores its square, 10 becoming 100. Level 4 is
	// refused because the four levels run from 0 to 3.
	EXPECT_TRUE(node->overrideLODDistance(1, 10.0));
	EXPECT_DOUBLE_EQ(t[1], 100.0);
	EXPECT_FALSE(node->overrideLODDistance(4, 10.0));
}

TEST_F(TerrainNode, IndexCountsPerLevelOfDetail)
{
	CTerrainSceneNode* node = terrain(flatFile(129));
	core::array<unsigned> indices;
	for (int lod = 0; lod < 4; ++lod) {
		// Each level doubles the step and so halves the quads per side: 16, 8, 4, 2, which gives
		// 1536, 384, 96 and 24 indices.
		const int quadsPerSide = 16 >> lod;
		EXPECT_EQ(node->getIndicesForPatch(indices, 2, 3, lod), quadsPerSide * quadsPerSide * 6) << lod;
	}
	// Patches run from 0 to 7 and levels from 0 to 3, so the first value past either range gives
	// -1.
	EXPECT_EQ(node->getIndicesForPatch(indices, 8, 0, 0), -1);
	EXPECT_EQ(node->getIndicesForPatch(indices, 0, 0, 4), -1);
	// Level -1 marks a patch as not drawn. As an argument to getIndicesForPatch, -1 asks for the
	// patch's level in force, and when that is itself -1 the answer is -2, distinct from the range
	// error.
	node->setLODOfPatch(1, 1, -1);
	EXPECT_EQ(node->getIndicesForPatch(indices, 1, 1, -1), -2);
	// The levels in force are restored after a query at another level.
	core::array<int> levels;
	EXPECT_EQ(node->getCurrentLODOfPatches(levels), 64);
	// Levels are stored patch row by patch row, so patch (1, 1) is at 1 x 8 + 1 = 9.
	EXPECT_EQ(levels[9], -1);

	// A whole-mesh copy at level 2: every patch as 4 x 4 quads.
	CDynamicMeshBuffer copy(video::EVT_2TCOORDS, video::EIT_16BIT);
	node->setCurrentLODOfPatches(2);
	node->getMeshBufferForLOD(copy, 2);
	// All vertices are copied whatever the level; only the indices get fewer, 64 x 16 x 6 = 6144.
	EXPECT_EQ(copy.getVertexCount(), 129u * 129u);
	EXPECT_EQ(copy.getIndexCount(), 64u * 16u * 6u);
}

TEST_F(TerrainNode, FinerPatchSnapsItsBorderToACoarserNeighbour)
{
	CTerrainSceneNode* node = terrain(flatFile(129));
	node->setCurrentLODOfPatches(0);
	node->setLODOfPatch(0, 1, 2); // the right neighbour of patch (0, 0) steps by 4
	core::array<unsigned> indices;
	// The count stays that of level 0: snapping redirects border indices to other vertices and
	// removes no triangles, so some along the edge may collapse to nothing.
	const int count = node->getIndicesForPatch(indices, 0, 0, -1);
	ASSERT_EQ(count, 16 * 16 * 6);
	// Without this flag the loop would also pass if no index ever touched the shared edge.
	bool sawEdge = false;
	for (int i = 0; i < count; ++i) {
		// A vertex index is row x 129 + column, so division and remainder give back its place in
		// the grid. Patch (0, 0) covers 0 to 16 both ways.
		const unsigned row = indices[unsigned(i)] / 129;
		const unsigned column = indices[unsigned(i)] % 129;
		ASSERT_LE(column, 16u);
		ASSERT_LE(row, 16u);
		if (column == 16) {
			sawEdge = true;
			// The neighbour at level 2 has border vertices only at rows 0, 4, 8, 12 and 16. A
			// border vertex at row 5, say, would lie beside the coarse edge and could open a crack
			// there.
			EXPECT_EQ(row % 4, 0u) << "vertex " << row << " of the shared edge is not on the coarse step";
		}
	}
	EXPECT_TRUE(sawEdge);
}

TEST_F(TerrainNode, FlatMapNormalsPointDownAndTwoCornersCancel)
{
	CTerrainSceneNode* node = terrain(flatFile(33));
	const IMeshBuffer* grid = node->getMesh()->getMeshBuffer(0);
	const int s = 33;
	// Vertices 0 and 1088 are opposite corners whose face normals add up to nothing, so they keep
	// a zero normal. Code that divides by a normal's length must allow for this.
	EXPECT_TRUE(grid->getNormal(0).equals(core::vector3df(0, 0, 0)));
	EXPECT_TRUE(grid->getNormal(unsigned(s * s - 1)).equals(core::vector3df(0, 0, 0)));
	// The other two corners, 32 and 1056, an inner vertex and one on the edge all get a unit
	// normal along -Y.
	EXPECT_TRUE(grid->getNormal(unsigned(s - 1)).equals(core::vector3df(0, -1, 0)));
	EXPECT_TRUE(grid->getNormal(unsigned((s - 1) * s)).equals(core::vector3df(0, -1, 0)));
	EXPECT_TRUE(grid->getNormal(unsigned(5 * s + 7)).equals(core::vector3df(0, -1, 0)));
	EXPECT_TRUE(grid->getNormal(unsigned(5)).equals(core::vector3df(0, -1, 0)));
}

TEST_F(TerrainNode, HeightQueryFollowsTheDrawnTriangles)
{
	// Height 2x + 3z is linear, so both triangles of a cell agree with it.
	CTerrainSceneNode* node =
	    terrain(rawFile(33, [](int x, int z) { return 2 * x + 3 * z; }), 5, ETPS_17, core::vector3df(2, 0.5f, 2));
	// World coordinates are divided by the scale first: (10, 20) is grid point (5, 10), whose
	// sample 40 scaled by 0.5 gives 20. The next query falls inside a cell, at (5.5, 10.75), and
	// has to interpolate to 21.625.
	EXPECT_NEAR(node->getHeight(10.0f, 20.0f), 0.5f * (2 * 5 + 3 * 10), 1e-4f);
	EXPECT_NEAR(node->getHeight(11.0f, 21.5f), 0.5f * (2 * 5.5f + 3 * 10.75f), 1e-4f);
	// The map spans 32 cells x 2 = 64 units and the far edge counts as outside. Queries off the
	// map return this large negative number, which callers must tell apart from a height.
	EXPECT_FLOAT_EQ(node->getHeight(64.0f, 10.0f), -999999.9f);
	EXPECT_FLOAT_EQ(node->getHeight(-0.5f, 10.0f), -999999.9f);
	node->setPosition(core::vector3df(100, 7, 0));
	// Moving the node shifts the query and the result alike: 110 - 100 is x = 10 as before, and 7
	// is added to the height. The vertices in the render buffer hold the moved positions too.
	EXPECT_NEAR(node->getHeight(110.0f, 20.0f), 7.0f + 0.5f * (2 * 5 + 3 * 10), 1e-4f);
	EXPECT_NEAR(node->getRenderBuffer()->getPosition(0).X, 100.0f, 1e-4f);

	CTerrainSceneNode* empty = new CTerrainSceneNode(nullptr);
	// With no height map loaded the answer is 0, not the off-map value.
	EXPECT_EQ(empty->getHeight(1, 1), 0.0f);
	empty->drop();
}

TEST_F(TerrainNode, LevelsChangeOnlyWhenTheCameraMovesFarEnough)
{
	CTerrainSceneNode* node = terrain(flatFile(129));
	ICameraSceneNode* camera =
	    Smgr->addCameraSceneNode(nullptr, core::vector3df(64, 50, -60), core::vector3df(64, 0, 64));
	// A far plane well past the 128-unit map keeps distance from culling any patch.
	camera->setFarValue(10000.0f);
	frame();
	frame();
	EXPECT_GT(node->getIndexCount(), 0u);
	ASSERT_EQ(Driver->Drawn.size(), 1u);
	EXPECT_EQ(Driver->Drawn[0], node->getRenderBuffer());
	// The drawn buffer's used count was narrowed for the draw and restored.
	EXPECT_EQ(node->getRenderBuffer()->getIndexCount(), 64u * 256u * 6u);

	core::array<int> levels;
	node->getCurrentLODOfPatches(levels);
	// Level 3 everywhere serves as a marker: if the node worked out its levels again, the values
	// would change.
	node->setCurrentLODOfPatches(3);
	// Moving 5 units with the target, so the view does not turn.
	camera->setPosition(core::vector3df(69, 50, -60));
	camera->setTarget(core::vector3df(69, 0, 64));
	// The camera's absolute position is brought up to date here, so the next frame already
	// measures from the new place.
	camera->updateAbsolutePosition();
	frame();
	frame();
	core::array<int> kept;
	node->getCurrentLODOfPatches(kept);
	for (unsigned i = 0; i < kept.size(); ++i)
		EXPECT_EQ(kept[i], 3);
	// The camera is now 16 units from where it stood in the first frames, enough to have the
	// levels worked out again.
	camera->setPosition(core::vector3df(80, 50, -60));
	camera->setTarget(core::vector3df(80, 0, 64));
	camera->updateAbsolutePosition();
	frame();
	frame();
	node->getCurrentLODOfPatches(kept);
	bool changed = false;
	// One patch that left level 3 is proof enough; which levels come out is not fixed here.
	for (unsigned i = 0; i < kept.size(); ++i)
		changed |= kept[i] != 3;
	EXPECT_TRUE(changed);
}

TEST_F(TerrainNode, RefusesWhatItCannotLoad)
{
	scenetest::ScopedLog log;
	CTerrainSceneNode* node = new CTerrainSceneNode(nullptr);
	Smgr->getRootSceneNode()->addChild(node);
	node->drop();
	EXPECT_FALSE(node->loadHeightMap(nullptr));
	io::IReadFile* file = flatFile(17);
	// Of the sample widths tried, 4 and 12 bits are refused, while 8 loads throughout these tests.
	EXPECT_FALSE(node->loadHeightMapRAW(file, 4));
	EXPECT_FALSE(node->loadHeightMapRAW(file, 12));
	file->drop();
	// A single sample makes no cell, so there is nothing to triangulate.
	io::IReadFile* one = flatFile(1);
	EXPECT_FALSE(node->loadHeightMapRAW(one, 8));
	one->drop();
	// Not an image the driver can read.
	io::IReadFile* junk = flatFile(16);
	EXPECT_FALSE(node->loadHeightMap(junk));
	junk->drop();
	EXPECT_TRUE(log.contains("Unable to load heightmap."));
	// After failed loads the node still has a mesh object, just without buffers, and the frame
	// below has to draw nothing for it.
	EXPECT_EQ(node->getMesh()->getMeshBufferCount(), 0u);
	Smgr->addCameraSceneNode();
	frame();
	EXPECT_TRUE(Driver->Drawn.empty());

	// The scene manager removes a node whose height map does not load, unless asked to keep it.
	EXPECT_EQ(Smgr->addTerrainSceneNode("missing.png"), nullptr);
	// The cast picks the overload that takes a file name, as a bare null could mean another
	// pointer type. The last argument, true, keeps the node although nothing was loaded.
	EXPECT_NE(Smgr->addTerrainSceneNode(static_cast<const char*>(nullptr), nullptr, -1, core::vector3df(0, 0, 0),
	                                    core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
	                                    video::SColor(255, 255, 255, 255), 5, 17, 0, true),
	          nullptr);
}

TEST_F(TerrainNode, AttributesKeepScalesAndName)
{
	CTerrainSceneNode* node = terrain(flatFile(33));
	io::CAttributes* attributes = new io::CAttributes();
	node->serializeAttributes(attributes);
	EXPECT_STREQ(attributes->getAttributeAsString("Heightmap").c_str(), "");
	attributes->setAttribute("TextureScale1", 0.0f);
	attributes->setAttribute("TextureScale2", 0.0f);
	node->deserializeAttributes(attributes);
	// Vertex 32 is the last one of the first line, where the unscaled coordinate reaches 32 / 32 =
	// 1. A scale of 0 leaves it there instead of flattening the texture, and a scale of 4 turns it
	// into 4.
	EXPECT_FLOAT_EQ(node->getRenderBuffer()->getTCoords(32).Y, 1.0f);
	attributes->setAttribute("TextureScale1", 4.0f);
	node->deserializeAttributes(attributes);
	EXPECT_FLOAT_EQ(node->getRenderBuffer()->getTCoords(32).Y, 4.0f);
	attributes->drop();
}
