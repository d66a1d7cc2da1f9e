// The mesh manipulator: weld and unique-vertex counts, normals, flipping,
// texture-coordinate scaling, tangents, and index lists that are not whole
// triangles or point past the vertices.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/CMeshManipulator.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Takes over the caller's reference. After the drop the mesh alone keeps the buffer alive, so a
// test drops just the mesh, and a raw buffer pointer it kept stays usable until then.
SMesh* meshOf(IMeshBuffer* buffer)
{
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

// A flat quad in the XZ plane made of two triangles over four shared vertices.
SMeshBuffer* makeQuad()
{
	// Normals start at zero, so any unit normal a test sees later was computed by the manipulator.
	SMeshBuffer* buffer = new SMeshBuffer();
	// Each pair serves as (x, z) and as the texture coordinate. Corner 2 therefore lies at (1, 0,
	// 1) with coordinates (1, 1), which is why the scaling and mapping tests read that vertex.
	const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (const auto& c : corners)
		buffer->Vertices.push_back(video::S3DVertex(core::vector3df(c[0], 0, c[1]), core::vector3df(0, 0, 0),
		                                            video::SColor(255, 255, 255, 255), core::vector2df(c[0], c[1])));
	// Both triangles share the diagonal 0-2 and have the same winding, so their face normals
	// agree.
	for (unsigned short i : {0, 1, 2, 0, 2, 3})
		buffer->Indices.push_back(i);
	buffer->recalculateBoundingBox();
	return buffer;
}

// Returns a copy, so a list taken before an in-place change such as flipSurfaces can be compared
// with the one after it. The cast means the buffer must hold 16-bit indices.
std::vector<unsigned short> indicesOf(const IMeshBuffer* buffer)
{
	const unsigned short* p = static_cast<const unsigned short*>(buffer->getIndices());
	return std::vector<unsigned short>(p, p + buffer->getIndexCount());
}

} // namespace

// The test framework builds a new fixture for each test, so no manipulator state carries over from
// one test to the next.
class MeshManipulatorTest : public ::testing::Test
{
protected:
	CMeshManipulator Manipulator;
};

TEST_F(MeshManipulatorTest, CubeWeldsToItsEightVerticesAndUnrollsToThirtySix)
{
	SMesh* cube = scenetest::makeBoxMesh({video::EMT_SOLID});
	// With zero tolerance nothing merges here, because the eight corners already differ in
	// position. The index list must then come back unchanged, not merely equivalent.
	IMesh* welded = Manipulator.createMeshWelded(cube, 0.0f);
	// An assertion that stops the test, because the lines after it dereference buffer 0.
	ASSERT_EQ(welded->getMeshBufferCount(), 1u);
	EXPECT_EQ(welded->getMeshBuffer(0)->getVertexCount(), 8u);
	EXPECT_EQ(indicesOf(welded->getMeshBuffer(0)), indicesOf(cube->getMeshBuffer(0)));

	IMesh* unique = Manipulator.createMeshUniquePrimitives(cube);
	// Unrolling gives each index a vertex of its own: 12 triangles times 3 corners is 36.
	EXPECT_EQ(unique->getMeshBuffer(0)->getVertexCount(), 36u);
	EXPECT_EQ(unique->getMeshBuffer(0)->getIndexCount(), 36u);
	EXPECT_TRUE(unique->getBoundingBox().MaxCorner.equals(cube->getBoundingBox().MaxCorner));

	// Welding the unrolled cube gives back 8 vertices and the original triangles.
	IMesh* rewelded = Manipulator.createMeshWelded(unique, 0.0f);
	EXPECT_EQ(rewelded->getMeshBuffer(0)->getVertexCount(), 8u);
	const SMeshBuffer* a = static_cast<const SMeshBuffer*>(rewelded->getMeshBuffer(0));
	const SMeshBuffer* b = static_cast<const SMeshBuffer*>(cube->getMeshBuffer(0));
	// Compares positions reached through the indices rather than the index numbers. Welding may
	// number the vertices differently from the cube, but each corner of each triangle must still
	// land on the same point.
	for (unsigned i = 0; i < 36; ++i)
		EXPECT_TRUE(a->Vertices[a->Indices[i]].Pos.equals(b->Vertices[b->Indices[i]].Pos)) << i;
	// Each create call handed back a reference that belongs to the test, so all three results are
	// dropped as well as the source cube.
	rewelded->drop();
	unique->drop();
	welded->drop();
	cube->drop();
}

TEST_F(MeshManipulatorTest, WeldingHonoursToleranceAndEveryAttribute)
{
	SMeshBuffer* buffer = new SMeshBuffer();
	const video::SColor white(255, 255, 255, 255);
	// The base vertex. Each of the next three differs from it in one attribute, so a wrong merge
	// can be traced to the attribute that was ignored.
	buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0, 0));
	buffer->Vertices.push_back(video::S3DVertex(0.01f, 0, 0, 0, 1, 0, white, 0, 0));                   // near position
	buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, video::SColor(255, 0, 0, 0), 0, 0)); // colour
	buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0.5f, 0));                    // texture
	for (unsigned short i : {0, 1, 2, 1, 2, 3})
		buffer->Indices.push_back(i);
	SMesh* mesh = meshOf(buffer);

	// The 0.01 offset in position is larger than 0.001, so all four vertices stay apart.
	IMesh* strict = Manipulator.createMeshWelded(mesh, 0.001f);
	EXPECT_EQ(strict->getMeshBuffer(0)->getVertexCount(), 4u);
	IMesh* loose = Manipulator.createMeshWelded(mesh, 0.1f);
	EXPECT_EQ(loose->getMeshBuffer(0)->getVertexCount(), 3u);
	// At 0.1 vertex 1 merges into 0, while colour keeps vertex 2 apart and the 0.5 texture
	// difference keeps vertex 3 apart. They are renumbered 1 and 2, turning {0, 1, 2, 1, 2, 3}
	// into {0, 0, 1, 0, 1, 2}. The first triangle now has two equal corners, and its indices are
	// still kept.
	EXPECT_EQ(indicesOf(loose->getMeshBuffer(0)), (std::vector<unsigned short>{0, 0, 1, 0, 1, 2}));
	strict->drop();
	loose->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, SmoothNormalsOfAFlatQuadAreTheQuadNormal)
{
	// Weighting cannot change the result on a flat quad: whatever the weights, each vertex
	// averages copies of one face normal. Both modes must therefore agree with the plane.
	for (bool angleWeighted : {false, true}) {
		SMesh* mesh = meshOf(makeQuad());
		Manipulator.recalculateNormals(mesh, true, angleWeighted);
		const IMeshBuffer* buffer = mesh->getMeshBuffer(0);
		// The engine's cross product gives this winding a downward normal.
		const core::vector3df expected =
		    core::plane3df(buffer->getPosition(0), buffer->getPosition(1), buffer->getPosition(2)).Normal;
		// Checks just that the normal is vertical. Its sign depends on the winding and is covered
		// by the comparison of each vertex with the plane's normal below.
		EXPECT_NEAR(std::fabs(expected.Y), 1.0f, 1e-6f);
		for (unsigned i = 0; i < 4; ++i)
			EXPECT_TRUE(buffer->getNormal(i).equals(expected, 1e-5f)) << i;
		mesh->drop();
	}
}

TEST_F(MeshManipulatorTest, FlippingTwiceRestoresTheOrder)
{
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID});
	const std::vector<unsigned short> before = indicesOf(mesh->getMeshBuffer(0));
	Manipulator.flipSurfaces(mesh);
	const std::vector<unsigned short> flipped = indicesOf(mesh->getMeshBuffer(0));
	// A flip keeps the first corner and swaps the other two, (a, b, c) to (a, c, b). The swap
	// undoes itself, so a second flip must restore the whole list.
	EXPECT_EQ(flipped[0], before[0]);
	EXPECT_EQ(flipped[1], before[2]);
	EXPECT_EQ(flipped[2], before[1]);
	Manipulator.flipSurfaces(mesh);
	EXPECT_EQ(indicesOf(mesh->getMeshBuffer(0)), before);
	mesh->drop();
}

TEST_F(MeshManipulatorTest, ScaleTransformAndTextureScale)
{
	SMesh* mesh = meshOf(makeQuad());
	Manipulator.scale(mesh, core::vector3df(2, 3, 4));
	// The quad spans 0 to 1 in X and Z and is flat in Y, so the factors (2, 3, 4) give a far
	// corner of (2, 0, 4). The box has to follow without a separate recalculation by the caller.
	EXPECT_TRUE(mesh->getBoundingBox().MaxCorner.equals(core::vector3df(2, 0, 4)));
	core::matrix4 m;
	m.setTranslation(core::vector3df(10, 0, 0));
	Manipulator.transform(mesh, m);
	// Moving by 10 in X takes the near corner from 0 to 10 and the far one from 2 to 12. One check
	// reads the mesh's box and the other the buffer's, since both must be updated.
	EXPECT_TRUE(mesh->getBoundingBox().MinCorner.equals(core::vector3df(10, 0, 0)));
	EXPECT_TRUE(mesh->getMeshBuffer(0)->getBoundingBox().MaxCorner.equals(core::vector3df(12, 0, 4)));

	// Level 2 on a standard buffer changes nothing; level 1 scales the first set.
	Manipulator.scaleTCoords(mesh, core::vector2df(5, 5), 2);
	// Vertex 2 started with coordinates (1, 1), so 1 here means untouched, and 5 and 7 below are
	// exactly the level 1 factors.
	EXPECT_FLOAT_EQ(mesh->getMeshBuffer(0)->getTCoords(2).X, 1.0f);
	Manipulator.scaleTCoords(mesh, core::vector2df(5, 7), 1);
	EXPECT_FLOAT_EQ(mesh->getMeshBuffer(0)->getTCoords(2).X, 5.0f);
	EXPECT_FLOAT_EQ(mesh->getMeshBuffer(0)->getTCoords(2).Y, 7.0f);

	IMesh* two = Manipulator.createMeshWith2TCoords(mesh);
	const SMeshBufferLightMap* lm = static_cast<const SMeshBufferLightMap*>(two->getMeshBuffer(0));
	// The conversion unrolls the quad into one vertex per index, 2 times 3. The first three
	// indices are 0, 1, 2, so unrolled vertex 2 is still the quad's corner 2.
	ASSERT_EQ(lm->Vertices.size(), 6u);
	// The second set starts as a copy of the first, (5, 7) at this vertex.
	EXPECT_EQ(lm->Vertices[2].TCoords2, lm->Vertices[2].TCoords);
	Manipulator.scaleTCoords(two, core::vector2df(2, 2), 2);
	// This buffer type does have a second set, so level 2 now takes effect: 5 times 2 is 10, while
	// the first set stays at 5.
	EXPECT_FLOAT_EQ(lm->Vertices[2].TCoords2.X, 10.0f);
	EXPECT_FLOAT_EQ(lm->Vertices[2].TCoords.X, 5.0f);
	two->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, ColoursAndPlanarMapping)
{
	SMesh* mesh = meshOf(makeQuad());
	Manipulator.setVertexColors(mesh, video::SColor(10, 20, 30, 40));
	// Replaces the alpha alone: (10, 20, 30, 40) becomes (99, 20, 30, 40), with alpha given first.
	Manipulator.setVertexColorAlpha(mesh, 99);
	const SMeshBuffer* buffer = static_cast<const SMeshBuffer*>(mesh->getMeshBuffer(0));
	EXPECT_EQ(buffer->Vertices[3].Color, video::SColor(99, 20, 30, 40));
	// A horizontal face maps (x, z).
	Manipulator.makePlanarTextureMapping(mesh, 0.5f);
	// Corner 2 is at x = 1 and z = 1, and the factor 0.5 multiplies both. The corner's old
	// coordinates of (1, 1) would fail here.
	EXPECT_FLOAT_EQ(buffer->Vertices[2].TCoords.X, 0.5f);
	EXPECT_FLOAT_EQ(buffer->Vertices[2].TCoords.Y, 0.5f);
	mesh->drop();
}

TEST_F(MeshManipulatorTest, TangentsOfAQuadAndADegenerateTriangle)
{
	SMeshBuffer* buffer = makeQuad();
	// A third triangle with two equal corners adds nothing to smooth tangents.
	buffer->Vertices.push_back(video::S3DVertex(5, 5, 5, 0, 0, 0, video::SColor(255, 255, 255, 255), 0, 0));
	// Two of the corners are the same vertex, so the triangle has no area and no direction to
	// derive a tangent from.
	for (unsigned short i : {4, 4, 0})
		buffer->Indices.push_back(i);
	SMesh* mesh = meshOf(buffer);
	IMesh* tangents = Manipulator.createMeshWithTangents(mesh, true, true, false);
	const SMeshBufferTangents* t = static_cast<const SMeshBufferTangents*>(tangents->getMeshBuffer(0));
	// Three triangles unroll to nine vertices: 0 to 5 belong to the quad and 6 to 8 to the
	// degenerate triangle.
	ASSERT_EQ(t->Vertices.size(), 9u);
	for (unsigned i = 0; i < 6; ++i) {
		EXPECT_NEAR(t->Vertices[i].Tangent.getLength(), 1.0f, 1e-5f) << i;
		EXPECT_NEAR(std::fabs(t->Vertices[i].Normal.Y), 1.0f, 1e-5f) << i;
		EXPECT_NEAR(t->Vertices[i].Tangent.dotProduct(t->Vertices[i].Binormal), 0.0f, 1e-5f) << i;
	}
	// The vectors must be exactly zero, not the result of dividing by a zero length. Vertex 8 is a
	// copy of quad corner 0, yet it expects zero too, as it belongs to the degenerate triangle.
	for (unsigned i = 6; i < 9; ++i) {
		EXPECT_TRUE(t->Vertices[i].Tangent.equals(core::vector3df(0, 0, 0))) << i;
		EXPECT_TRUE(t->Vertices[i].Binormal.equals(core::vector3df(0, 0, 0))) << i;
	}
	tangents->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, PartialAndOutOfRangeTrianglesAreNeverRead)
{
	SMeshBuffer* buffer = makeQuad();
	buffer->Indices.push_back(1); // seven indices: two whole triangles and one spare
	SMesh* mesh = meshOf(buffer);
	// Whole triangles alone count: 7 / 3 is 2 in integer division.
	EXPECT_EQ(Manipulator.getPolyCount(mesh), 2);
	IMesh* unique = Manipulator.createMeshUniquePrimitives(mesh);
	EXPECT_EQ(unique->getMeshBuffer(0)->getVertexCount(), 6u);
	IMesh* tangents = Manipulator.createMeshWithTangents(mesh, true, false, false);
	EXPECT_EQ(tangents->getMeshBuffer(0)->getVertexCount(), 6u);
	// The normals and mapping calls have no expectation of their own; they need only get through a
	// list with a spare index.
	Manipulator.recalculateNormals(mesh, true, true);
	Manipulator.makePlanarTextureMapping(mesh, 1.0f);
	Manipulator.flipSurfaces(mesh);
	// The spare index belongs to no triangle, so a flip must leave it in place with its value of
	// 1.
	EXPECT_EQ(indicesOf(mesh->getMeshBuffer(0)).back(), 1);
	unique->drop();
	tangents->drop();

	// An index past the vertices drops its triangle from walks.
	buffer->Indices[4] = 200;
	// Index 4 lies in the second triangle, which holds indices 3 to 5, and 200 is past the quad's
	// four vertices. One whole valid triangle is left, hence the three unrolled vertices below.
	Manipulator.recalculateNormals(mesh, false, false);
	IMesh* two = Manipulator.createMeshWith2TCoords(mesh);
	EXPECT_EQ(two->getMeshBuffer(0)->getVertexCount(), 3u);
	two->drop();
	mesh->drop();
}

TEST_F(MeshManipulatorTest, NullInputsAndAnimatedCounts)
{
	EXPECT_EQ(Manipulator.createMeshCopy(nullptr), nullptr);
	EXPECT_EQ(Manipulator.createMeshWelded(nullptr), nullptr);
	// The cast selects the overload: a bare nullptr would fit both the mesh and the animated mesh
	// version.
	EXPECT_EQ(Manipulator.getPolyCount(static_cast<IMesh*>(nullptr)), 0);
	// These calls return nothing to compare; the test is that they come back from a null argument.
	Manipulator.flipSurfaces(nullptr);
	Manipulator.recalculateNormals(static_cast<IMeshBuffer*>(nullptr));

	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_SOLID});
	IAnimatedMesh* animated = Manipulator.createAnimatedMesh(mesh, EAMT_MD2);
	EXPECT_EQ(animated->getMeshType(), EAMT_MD2);
	// Two buffers of one box each, 12 triangles per box.
	EXPECT_EQ(Manipulator.getPolyCount(animated), 24);
	IMesh* copy = Manipulator.createMeshCopy(mesh);
	EXPECT_EQ(copy->getMeshBufferCount(), 2u);
	EXPECT_EQ(indicesOf(copy->getMeshBuffer(1)), indicesOf(mesh->getMeshBuffer(1)));
	copy->drop();
	animated->drop();
	mesh->drop();
	// An animated mesh with no frames has no mesh to count, so the answer must be 0 and not a null
	// dereference.
	SAnimatedMesh* empty = new SAnimatedMesh();
	EXPECT_EQ(Manipulator.getPolyCount(empty), 0);
	empty->drop();
}
