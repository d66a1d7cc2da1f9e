// The geometry creator's meshes: their vertex and index counts, the normals of
// a flat plane, spheres cut to fit 16-bit indices, terrain blocks.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/CGeometryCreator.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshCache.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Meshes come from the static functions of CGeometryCreator and are checked here as plain data. A
// table row pairs a maker function with the counts expected of its first buffer; one loop makes
// the mesh, compares it and drops it, because the caller holds the returned reference. maxIndex
// adds what counts cannot show, that the indices stay below the vertex count. Later tests look at
// positions, normals and texture coordinates, and the GeometryTerrain fixture brings a driver and
// scene manager for terrain blocks and meshes cached by name.
struct MeshCounts
{
	const char* what;
	// A plain function pointer, so the table's lambdas may capture nothing; Red and Blue have
	// static storage and need no capture.
	IMesh* (*make)();
	unsigned buffers;
	unsigned vertices; // of buffer 0
	unsigned indices;  // of buffer 0
};

// Returns 0 for a buffer without indices as well, so comparing the result with the vertex count
// does not prove that there are triangles.
unsigned maxIndex(const IMeshBuffer* buffer)
{
	unsigned top = 0;
	// getIndices gives untyped memory, and this cast holds only for 16-bit indices; 32-bit ones
	// would be read as half values.
	const unsigned short* indices = static_cast<const unsigned short*>(buffer->getIndices());
	for (unsigned i = 0; i < buffer->getIndexCount(); ++i)
		top = std::max<unsigned>(top, indices[i]);
	return top;
}

const video::SColor Red(255, 255, 0, 0);
const video::SColor Blue(255, 0, 0, 255);

} // namespace

TEST(GeometryCreator, CountsOfEachShape)
{
	// A sphere of X by Y has (X + 1) * Y + 2 vertices, the extra column being the seam, and X * Y
	// * 6 indices: 1x1 raised to 2x2 gives 3 * 2 + 2 = 8 and 24. With 200 columns, 201 * 163 =
	// 32763 stays below 32767 while 164 rows would give 32964, hence 163. For 3000x20 the rows
	// stay and the columns fall to 32767 / 20 - 1 = 1637.
	const MeshCounts cases[] = {
	    {"sphere 1x1 becomes 2x2", [] { return CGeometryCreator::createSphereMesh(1.0f, 1, 1); }, 1, 8, 24},
	    {"sphere 16x8", [] { return CGeometryCreator::createSphereMesh(5.0f, 16, 8); }, 1, 17 * 8 + 2, 16 * 8 * 6},
	    {"sphere 200x200 cut to 200x163", [] { return CGeometryCreator::createSphereMesh(1.0f, 200, 200); }, 1,
	     201 * 163 + 2, 200 * 163 * 6},
	    {"sphere 3000x20 cut in x", [] { return CGeometryCreator::createSphereMesh(1.0f, 3000, 20); }, 1,
	     (32767 / 20 - 1 + 1) * 20 + 2, (32767 / 20 - 1) * 20 * 6},
	    {"cone 4", [] { return CGeometryCreator::createConeMesh(1.0f, 2.0f, 4, Red, Blue); }, 1, 10, 48},
	    {"cylinder 8 open", [] { return CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 8, Red, false); }, 1, 33, 144},
	    {"cylinder 8 closed", [] { return CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 8, Red, true); }, 1, 34,
	     192},
	    {"arrow", [] { return CGeometryCreator::createArrowMesh(4, 8, 1.0f, 0.6f, 0.05f, 0.3f, Red, Blue); }, 2,
	     4 * 4 + 1, (16 + 8) * 3},
	    {"hill plane 3x2",
	     [] {
		     // Three by two tiles need one more vertex than tiles on each axis, so 4 * 3 = 12, and
		     // two triangles per tile give 36 indices.
		     return CGeometryCreator::createHillPlaneMesh(
		         core::dimension2d<float>(1, 1), core::dimension2d<unsigned>(3, 2), nullptr, 0.0f,
		         core::dimension2d<float>(0, 0), core::dimension2d<float>(1, 1));
	     },
	     1, 4 * 3, 3 * 2 * 6},
	};
	for (const MeshCounts& c : cases) {
		SCOPED_TRACE(c.what);
		IMesh* mesh = c.make();
		ASSERT_NE(mesh, nullptr);
		ASSERT_EQ(mesh->getMeshBufferCount(), c.buffers);
		// Covers the arrow's second buffer too, for which the table holds no counts.
		for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
			const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
			EXPECT_EQ(buffer->getIndexCount() % 3, 0u);
			EXPECT_LT(maxIndex(buffer), buffer->getVertexCount());
		}
		EXPECT_EQ(mesh->getMeshBuffer(0)->getVertexCount(), c.vertices);
		EXPECT_EQ(mesh->getMeshBuffer(0)->getIndexCount(), c.indices);
		mesh->drop();
	}
}

// Requests for more vertices than 16-bit indices reach are cut to what they
// reach, with a warning: every index still names its own vertex.
TEST(GeometryCreator, OversizedRequestsAreCutToWhat16BitIndicesReach)
{
	// The expected sizes sit right at the limits. Both spheres end at 32766 + 2 = 32768 vertices,
	// and both planes at 65536, whose top index is 65535. A closed cylinder has 4n + 2 vertices,
	// so 16383 gives 65534 where 16384 would give 65538. A cone has 2n + 2, so 32767 gives exactly
	// 65536.
	const MeshCounts cases[] = {
	    {"sphere 65536x65536 cut to 16382x2", [] { return CGeometryCreator::createSphereMesh(1.0f, 65536, 65536); }, 1,
	     16383 * 2 + 2, 16382 * 2 * 6},
	    {"sphere 40000x30000 cut to 2x10922", [] { return CGeometryCreator::createSphereMesh(1.0f, 40000, 30000); }, 1,
	     3 * 10922 + 2, 2 * 10922 * 6},
	    {"hill plane 300x300 cut to 255x255",
	     [] {
		     return CGeometryCreator::createHillPlaneMesh(
		         core::dimension2d<float>(1, 1), core::dimension2d<unsigned>(300, 300), nullptr, 2.0f,
		         core::dimension2d<float>(3, 3), core::dimension2d<float>(1, 1));
	     },
	     1, 256 * 256, 255 * 255 * 6},
	    {"hill plane 100000x3 cut to 16383x3",
	     [] {
		     // Only the long side is cut here: the 3 tiles stay, and 65536 / 4 = 16384 vertices
		     // remain for the other axis, which makes 16383 tiles.
		     return CGeometryCreator::createHillPlaneMesh(
		         core::dimension2d<float>(1, 1), core::dimension2d<unsigned>(100000, 3), nullptr, 0.0f,
		         core::dimension2d<float>(1, 1), core::dimension2d<float>(1, 1));
	     },
	     1, 16384 * 4, 16383 * 3 * 6},
	    {"cylinder 20000 cut to 16383",
	     [] { return CGeometryCreator::createCylinderMesh(1.0f, 2.0f, 20000, Red, true); }, 1, 4 * 16383 + 2,
	     2 * 4 * 16383 * 3},
	    {"cone 40000 cut to 32767", [] { return CGeometryCreator::createConeMesh(1.0f, 2.0f, 40000, Red, Blue); }, 1,
	     2 * 32767 + 2, 2 * 2 * 32767 * 3},
	};
	for (const MeshCounts& c : cases) {
		SCOPED_TRACE(c.what);
		// Made anew for each row, so the single warning expected below belongs to this mesh alone.
		scenetest::ScopedLog log;
		IMesh* mesh = c.make();
		ASSERT_NE(mesh, nullptr);
		ASSERT_EQ(mesh->getMeshBufferCount(), c.buffers);
		const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
		EXPECT_EQ(buffer->getVertexCount(), c.vertices);
		EXPECT_EQ(buffer->getIndexCount(), c.indices);
		EXPECT_LT(maxIndex(buffer), buffer->getVertexCount());
		EXPECT_EQ(log.count(ELL_WARNING), 1);
		mesh->drop();
	}

	// The cut plane keeps its extent in fewer, larger tiles.
	IMesh* plane = CGeometryCreator::createHillPlaneMesh(
	    core::dimension2d<float>(2, 1), core::dimension2d<unsigned>(300, 600), nullptr, 0.0f,
	    core::dimension2d<float>(1, 1), core::dimension2d<float>(1, 1));
	// 300 tiles of width 2 and 600 tiles of depth 1 both span 600 units around the origin, so the
	// box runs from -300 to 300 on both axes however few tiles are left.
	EXPECT_FLOAT_EQ(plane->getBoundingBox().MinCorner.X, -300.0f);
	EXPECT_FLOAT_EQ(plane->getBoundingBox().MaxCorner.X, 300.0f);
	EXPECT_FLOAT_EQ(plane->getBoundingBox().MinCorner.Z, -300.0f);
	EXPECT_FLOAT_EQ(plane->getBoundingBox().MaxCorner.Z, 300.0f);
	plane->drop();
}

TEST(GeometryCreator, ArrowConeSitsOnTheCylinder)
{
	IMesh* mesh = CGeometryCreator::createArrowMesh(4, 8, 1.0f, 0.6f, 0.05f, 0.3f, Red, Blue);
	const IMeshBuffer* cone = mesh->getMeshBuffer(1);
	// The 8 is the cone's tessellation and the 4 the cylinder's: 2 * 8 + 2 = 18 vertices.
	EXPECT_EQ(cone->getVertexCount(), 18u);
	// The cone has to be lifted by the cylinder height of 0.6, and its box with it; the remaining
	// 0.4 takes the tip to the total height of 1.0.
	EXPECT_FLOAT_EQ(cone->getBoundingBox().MinCorner.Y, 0.6f);
	EXPECT_FLOAT_EQ(cone->getBoundingBox().MaxCorner.Y, 1.0f);
	EXPECT_FLOAT_EQ(mesh->getBoundingBox().MinCorner.Y, 0.0f);
	EXPECT_FLOAT_EQ(mesh->getBoundingBox().MaxCorner.Y, 1.0f);
	mesh->drop();
}

TEST(GeometryCreator, ZeroTessellationStillMakesValidIndices)
{
	IMesh* cone = CGeometryCreator::createConeMesh(1.0f, 1.0f, 0, Red, Blue);
	IMesh* cylinder = CGeometryCreator::createCylinderMesh(1.0f, 1.0f, 0, Red, true);
	for (IMesh* mesh : {cone, cylinder}) {
		const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
		// Needed beside the next check, which an empty index list would pass because maxIndex
		// answers 0 for it.
		EXPECT_GT(buffer->getIndexCount(), 0u);
		EXPECT_LT(maxIndex(buffer), buffer->getVertexCount());
		mesh->drop();
	}
}

TEST(GeometryCreator, FlatHillPlaneNormalsPointDown)
{
	IMesh* mesh = CGeometryCreator::createHillPlaneMesh(core::dimension2d<float>(2, 3),
	                                                    core::dimension2d<unsigned>(4, 4), nullptr, 0.0f,
	                                                    core::dimension2d<float>(1, 1), core::dimension2d<float>(2, 2));
	const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
	// A hill height of 0 keeps the whole grid at Y = 0. The normal expected of this winding is -Y,
	// so a change to the triangle order or to the normal calculation shows up here.
	for (unsigned i = 0; i < buffer->getVertexCount(); ++i) {
		EXPECT_FLOAT_EQ(buffer->getPosition(i).Y, 0.0f);
		EXPECT_TRUE(buffer->getNormal(i).equals(core::vector3df(0, -1, 0))) << i;
	}
	// Four tiles of 2 by 3 cover 8 by 12 units centred on the origin: X runs from -4 to 4 and Z
	// from -6 to 6.
	EXPECT_FLOAT_EQ(buffer->getBoundingBox().MinCorner.X, -4.0f);
	EXPECT_FLOAT_EQ(buffer->getBoundingBox().MaxCorner.Z, 6.0f);
	// Texture coordinates (x * repeat / count, 1 - y * repeat / count).
	EXPECT_FLOAT_EQ(buffer->getTCoords(0).Y, 1.0f);
	// Rows hold 5 vertices, so index 24 is the last corner, with x = 4 and u = 4 * 2 / 4 = 2.
	EXPECT_FLOAT_EQ(buffer->getTCoords(4 * 5 + 4).X, 2.0f);
	mesh->drop();
}

TEST(GeometryCreator, SphereSpansItsRadiusWithASeam)
{
	IMesh* mesh = CGeometryCreator::createSphereMesh(3.0f, 8, 4);
	// The cast gives direct access to Vertices and relies on the sphere being built as an
	// SMeshBuffer. With 8 columns a ring holds 9 vertices, so vertex 8 closes the first ring and 3
	// * 9 starts the last of the 4.
	const SMeshBuffer* buffer = static_cast<const SMeshBuffer*>(mesh->getMeshBuffer(0));
	EXPECT_TRUE(buffer->getBoundingBox().MinCorner.equals(core::vector3df(-3, -3, -3)));
	EXPECT_TRUE(buffer->getBoundingBox().MaxCorner.equals(core::vector3df(3, 3, 3)));
	// Last ring on the bottom pole, seam vertex a copy of vertex 0 with u = 1.
	EXPECT_NEAR(buffer->Vertices[3 * 9].Pos.Y, -3.0f, 1e-5f);
	EXPECT_TRUE(buffer->Vertices[8].Pos.equals(buffer->Vertices[0].Pos));
	EXPECT_FLOAT_EQ(buffer->Vertices[8].TCoords.X, 1.0f);
	EXPECT_EQ(buffer->Vertices[0].Color.getAlpha(), 100u);
	for (unsigned i = 0; i < buffer->Vertices.size(); ++i)
		EXPECT_NEAR(buffer->Vertices[i].Pos.getLength(), 3.0f, 1e-5f);
	mesh->drop();
}

class GeometryTerrain : public scenetest::SceneTest
{
protected:
	// The caller holds the image and must drop it. Red grows with x and green with y, so the
	// height read from a pixel tells which pixel it was.
	video::IImage* image(int w, int h)
	{
		video::IImage* img = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<int>(w, h));
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
				img->setPixel(unsigned(x), unsigned(y), video::SColor(255, unsigned(x * 10), unsigned(y * 10), 0));
		return img;
	}
};

TEST_F(GeometryTerrain, BlocksShareABorderUnlessDebugBordersAreOn)
{
	video::IImage* texture = image(20, 20);
	video::IImage* heights = image(10, 10);
	// Without debug borders blocks of 4 step by 3: x0 = 0, 3, 6, 9 on each axis.
	IMesh* shared = CGeometryCreator::createTerrainMesh(texture, heights, core::dimension2d<float>(1, 1), 255.0f,
	                                                    Driver, core::dimension2d<int>(4, 4), false);
	ASSERT_NE(shared, nullptr);
	// Neighbouring blocks repeat one line of vertices, so a block of 4 advances by 3; the four
	// starts on each axis make 4 * 4 = 16 buffers.
	EXPECT_EQ(shared->getMeshBufferCount(), 16u);
	EXPECT_EQ(shared->getMeshBuffer(0)->getVertexCount(), 16u);
	EXPECT_EQ(shared->getMeshBuffer(0)->getIndexCount(), 3u * 3u * 6u);
	EXPECT_EQ(shared->getMeshBuffer(3)->getVertexCount(), 4u); // the cut column at x0 = 9
	EXPECT_NE(shared->getMeshBuffer(0)->getMaterial().getTexture(0), nullptr);
	// Height = (r + g + b) / 3 of the pixel times maxHeight / 255.
	EXPECT_FLOAT_EQ(shared->getMeshBuffer(0)->getPosition(5).Y, float((10 + 10) / 3));
	shared->drop();

	IMesh* debug = CGeometryCreator::createTerrainMesh(texture, heights, core::dimension2d<float>(1, 1), 255.0f, Driver,
	                                                   core::dimension2d<int>(4, 4), true);
	// With debug borders no line is shared and the step is the full 4: starts 0, 4 and 8 on each
	// axis, so 9 blocks.
	EXPECT_EQ(debug->getMeshBufferCount(), 9u);
	debug->drop();

	scenetest::ScopedLog log;
	EXPECT_EQ(CGeometryCreator::createTerrainMesh(texture, nullptr, core::dimension2d<float>(1, 1), 1.0f, Driver,
	                                              core::dimension2d<int>(4, 4)),
	          nullptr);
	// A block of one vertex would never advance.
	EXPECT_EQ(CGeometryCreator::createTerrainMesh(texture, heights, core::dimension2d<float>(1, 1), 1.0f, Driver,
	                                              core::dimension2d<int>(1, 4)),
	          nullptr);
	// Nor is a block of more vertices than 16-bit indices reach; on a smaller
	// map the same default block is cut at its edge and fits.
	video::IImage* wide = image(300, 300);
	// 300 * 300 = 90000 vertices, against the 65536 that 16-bit indices can name.
	EXPECT_EQ(CGeometryCreator::createTerrainMesh(texture, wide, core::dimension2d<float>(1, 1), 1.0f, Driver,
	                                              core::dimension2d<int>(300, 300)),
	          nullptr);
	// Three calls have been refused by now, yet only two warnings are expected.
	EXPECT_EQ(log.count(ELL_WARNING), 2);
	wide->drop();
	// The 10x10 map limits this block to 100 vertices, so everything fits in one buffer.
	IMesh* one = CGeometryCreator::createTerrainMesh(texture, heights, core::dimension2d<float>(1, 1), 1.0f, Driver,
	                                                 core::dimension2d<int>(300, 300));
	ASSERT_NE(one, nullptr);
	EXPECT_EQ(one->getMeshBufferCount(), 1u);
	one->drop();
	texture->drop();
	heights->drop();
}

TEST_F(GeometryTerrain, GeneratedMeshesAreCachedByName)
{
	IAnimatedMesh* sphere = Smgr->addSphereMesh("ball", 2.0f, 6, 6);
	ASSERT_NE(sphere, nullptr);
	EXPECT_EQ(sphere->getFrameCount(), 1u);
	// A name already in use returns the stored mesh, and the new radius and tessellation are
	// ignored.
	EXPECT_EQ(Smgr->addSphereMesh("ball", 9.0f, 20, 20), sphere);
	EXPECT_EQ(Smgr->getMeshCache()->getMeshByFilename("ball"), sphere);
	EXPECT_EQ(Smgr->addSphereMesh(nullptr, 1.0f, 4, 4), nullptr);
	IAnimatedMesh* arrow = Smgr->addArrowMesh("arrow", Red, Blue, 4, 8, 1.0f, 0.6f, 0.05f, 0.3f);
	ASSERT_NE(arrow, nullptr);
	EXPECT_EQ(arrow->getMesh(0)->getMeshBufferCount(), 2u);
	IAnimatedMesh* plane =
	    Smgr->addHillPlaneMesh("plane", core::dimension2d<float>(1, 1), core::dimension2d<int>(2, 2), nullptr, 0.0f,
	                           core::dimension2d<float>(1, 1), core::dimension2d<float>(1, 1));
	ASSERT_NE(plane, nullptr);
	// Two by two tiles give 3 * 3 vertices.
	EXPECT_EQ(plane->getMesh(0)->getMeshBuffer(0)->getVertexCount(), 9u);
}
