// The octree of mesh triangles and the octree node: a query with a frustum
// around everything returns every triangle exactly once, splitting stops where
// it should, culled nodes add nothing, and the node draws each material chunk
// once in its own pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CGeometryCreator.h"
#include "scene/COctTreeSceneNode.h"
#include "scene/IMeshCache.h"
#include "scene/OctTree.h"

using namespace engine;
using namespace engine::scene;

namespace
{

typedef OctTree<video::S3DVertex> Tree;
// The three indices in stored order, so a triangle whose corners were rotated counts as a
// different one. Tuples have an ordering, which lets them serve as map keys.
typedef std::tuple<unsigned, unsigned, unsigned> Triangle;

// A chunk of a hilly grid of side x side quads starting at x0.
Tree::SMeshChunk gridChunk(unsigned side, float x0, int material)
{
	// A grid of this size has 6 * side * side indices and (side + 1) * (side + 1) vertices: side 4
	// gives 96 indices, side 3 gives 16 vertices.
	IMesh* mesh = CGeometryCreator::createHillPlaneMesh(core::dimension2d<float>(1, 1),
	                                                    core::dimension2d<unsigned>(side, side), nullptr, 3.0f,
	                                                    core::dimension2d<float>(2, 2), core::dimension2d<float>(1, 1));
	const SMeshBuffer* buffer = static_cast<const SMeshBuffer*>(mesh->getMeshBuffer(0));
	Tree::SMeshChunk chunk;
	chunk.MaterialId = material;
	for (unsigned i = 0; i < buffer->Vertices.size(); ++i) {
		// Shifts a copy, so that two chunks can be placed at different positions along X.
		video::S3DVertex v = buffer->Vertices[i];
		v.Pos.X += x0;
		chunk.Vertices.push_back(v);
	}
	// The indices need no offset, since each chunk counts from its own first vertex. Vertices and
	// indices are both copied before the mesh is dropped.
	chunk.Indices = buffer->Indices;
	mesh->drop();
	return chunk;
}

// A frustum whose six planes lie 1e6 out along each axis.
SViewFrustum everything()
{
	SViewFrustum f;
	// The normals point outward: a point in front of a plane is outside the frustum. The tests
	// below replace single planes and depend on this direction.
	const core::vector3df normals[6] = {core::vector3df(0, 0, 1), core::vector3df(0, 0, -1), core::vector3df(-1, 0, 0),
	                                    core::vector3df(1, 0, 0), core::vector3df(0, -1, 0), core::vector3df(0, 1, 0)};
	for (unsigned i = 0; i < 6; ++i)
		f.planes[i] = core::plane3df(normals[i] * 1e6f, normals[i]);
	return f;
}

std::map<Triangle, int> trianglesOf(const unsigned short* indices, int count)
{
	std::map<Triangle, int> out;
	// Stops at the last whole triangle, so one or two spare indices at the end are not read as a
	// triangle.
	for (int i = 0; i + 2 < count; i += 3)
		++out[Triangle(indices[i], indices[i + 1], indices[i + 2])];
	return out;
}

} // namespace

TEST(OctTree, AFullQueryReturnsEveryTriangleExactlyOnce)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(gridChunk(40, 0.0f, 0));
	chunks.push_back(gridChunk(25, 30.0f, 1));
	Tree tree(chunks, 64);
	// A root and its eight children make nine nodes, so a larger count means that at least one
	// child was split as well.
	EXPECT_GT(tree.getNodeCount(), 9u);
	tree.calculatePolys(everything());
	for (unsigned c = 0; c < chunks.size(); ++c) {
		SCOPED_TRACE(c);
		// The result lists are in the order of the chunks, and each holds indices into its own
		// chunk's vertices.
		const Tree::SIndexData& data = tree.getIndexData()[c];
		EXPECT_EQ(data.CurrentSize, int(chunks[c].Indices.size()));
		EXPECT_EQ(data.MaxSize, int(chunks[c].Indices.size()));
		const std::map<Triangle, int> got = trianglesOf(data.Indices, data.CurrentSize);
		const std::map<Triangle, int> want =
		    trianglesOf(chunks[c].Indices.const_pointer(), int(chunks[c].Indices.size()));
		// Comparing the maps finds triangles that are missing, altered or invented. The loop below
		// adds that none is repeated, not even in the source.
		EXPECT_EQ(got, want);
		for (const auto& entry : got)
			EXPECT_EQ(entry.second, 1);
	}
	// A second query starts from empty lists.
	tree.calculatePolys(everything());
	// Had the lists not been reset, the first would hold twice its 9600 indices.
	EXPECT_EQ(tree.getIndexData()[0].CurrentSize, int(chunks[0].Indices.size()));
}

TEST(OctTree, SplittingStopsAtTheThresholdAndOnFlatBoxes)
{
	core::array<Tree::SMeshChunk> small;
	small.push_back(gridChunk(4, 0.0f, 0)); // 96 indices
	Tree one(small, 96);
	// The threshold counts indices and is inclusive: 96 fit in one node at a limit of 96, while a
	// limit of 95 forces a split.
	EXPECT_EQ(one.getNodeCount(), 1u);
	Tree split(small, 95);
	EXPECT_GT(split.getNodeCount(), 1u);

	core::array<Tree::SMeshChunk> point;
	point.push_back(Tree::SMeshChunk());
	for (int i = 0; i < 3; ++i)
		point[0].Vertices.push_back(video::S3DVertex(2, 2, 2, 0, 1, 0, video::SColor(255, 255, 255, 255), 0, 0));
	// A hundred copies of the triangle (0, 1, 2) with its three corners on one point. The box has
	// no extent, so splitting could not separate them and would go on without end; the tree must
	// stay one node although 300 is far over the limit of 1.
	for (int i = 0; i < 300; ++i)
		point[0].Indices.push_back(static_cast<unsigned short>(i % 3));
	Tree flat(point, 1);
	EXPECT_EQ(flat.getNodeCount(), 1u);
	flat.calculatePolys(everything());
	// Triangles without area are still returned; the tree does not filter them.
	EXPECT_EQ(flat.getIndexData()[0].CurrentSize, 300);
}

TEST(OctTree, CulledNodesAddNothingAndParentsComeFirst)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(gridChunk(40, 0.0f, 0));
	Tree tree(chunks, 32);
	// Everything lies at x <= 20 (the grid spans -20 to 20): a far plane at x = -30
	// facing -x puts the whole tree outside.
	SViewFrustum behind = everything();
	// The plane passes through x = 30 with its normal toward -x, so everything below 30 is in
	// front of it and thus outside. The grid ends at 20.
	behind.planes[SViewFrustum::VF_FAR_PLANE] = core::plane3df(core::vector3df(30, 0, 0), core::vector3df(-1, 0, 0));
	tree.calculatePolys(behind);
	EXPECT_EQ(tree.getIndexData()[0].CurrentSize, 0);

	// Half the grid: everything at x > 0 is outside.
	SViewFrustum half = everything();
	// The plane passes through the origin with its normal toward +x, so the side x > 0 is cut off.
	half.planes[SViewFrustum::VF_RIGHT_PLANE] = core::plane3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0));
	tree.calculatePolys(half);
	const Tree::SIndexData& data = tree.getIndexData()[0];
	EXPECT_GT(data.CurrentSize, 0);
	EXPECT_LT(data.CurrentSize, int(chunks[0].Indices.size()));
	// Every returned triangle may touch the visible side (the test is conservative).
	int straddling = 0;
	for (int i = 0; i < data.CurrentSize; ++i)
		straddling += chunks[0].Vertices[data.Indices[i]].Pos.X <= 0.0f ? 1 : 0;
	// The counter adds up returned corners at x <= 0, not triangles, so it shows that the visible
	// half is present in the result.
	EXPECT_GT(straddling, 0);

	core::array<const core::aabbox3df*> boxes;
	tree.getBoundingBoxes(core::aabbox3df(-1e6f, -1e6f, -1e6f, 1e6f, 1e6f, 1e6f), boxes);
	// A query box around everything reports one box per node.
	EXPECT_EQ(boxes.size(), tree.getNodeCount());
	// Compares addresses: the array points at boxes stored in the nodes, so the tree has to
	// outlive it. The root comes first.
	EXPECT_EQ(boxes[0], &tree.getRoot()->getBox());
	boxes.clear();
	tree.getBoundingBoxes(core::aabbox3df(1e5f, 1e5f, 1e5f, 2e5f, 2e5f, 2e5f), boxes);
	EXPECT_TRUE(boxes.empty());
}

TEST(OctTree, BadIndicesAndAPartialTriangleAreLeftOut)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(gridChunk(3, 0.0f, 0)); // 54 indices, 16 vertices
	chunks[0].Indices[4] = 999;              // the second triangle names no vertex
	chunks[0].Indices.push_back(1);          // and one spare index
	Tree tree(chunks, 1);
	tree.calculatePolys(everything());
	// Of 55 indices the spare one is dropped, leaving 18 triangles, and the one using 999 goes
	// too: 17 times 3 is 51. The capacity shrinks with the contents, so the bad triangle is left
	// out when the tree is built, not at the query.
	EXPECT_EQ(tree.getIndexData()[0].MaxSize, 51);
	EXPECT_EQ(tree.getIndexData()[0].CurrentSize, 51);
}

class OctTreeNodeTest : public scenetest::SceneTest
{
};

TEST_F(OctTreeNodeTest, SolidAndTransparentChunksDrawOnceEachInTheirPass)
{
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_TRANSPARENT_ADD_COLOR});
	ISceneNode* node = Smgr->addOctTreeSceneNode(mesh, nullptr, 4, 8);
	mesh->drop();
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(node->getType(), ESNT_OCT_TREE);
	EXPECT_EQ(node->getMaterialCount(), 2u);
	node->setDebugDataVisible(0x21);
	Smgr->addCameraSceneNode(nullptr, core::vector3df(1.5f, 0, -20), core::vector3df(1.5f, 0, 0));
	Smgr->drawAll();
	// Forgets the first frame, so that the counts below cover exactly one.
	Driver->Events.clear();
	Smgr->drawAll();
	int primitives = 0;
	int boxes = 0;
	bool boxesAfterFirstDraw = false;
	for (const std::string& e : Driver->Events) {
		if (e == "primitives 12")
			++primitives;
		if (e == "box") {
			++boxes;
			// Assigned again at each box, so the final value speaks for the last one: it must come
			// after exactly one chunk was drawn, that is, between the solid and the transparent
			// draw.
			boxesAfterFirstDraw = primitives == 1;
		}
	}
	// Each chunk is a box of 12 triangles, all in view, so one draw per chunk gives two such
	// events.
	EXPECT_EQ(primitives, 2);
	EXPECT_GT(boxes, 1);
	EXPECT_TRUE(boxesAfterFirstDraw);
}

TEST_F(OctTreeNodeTest, NullMeshesAndTheAttributeRebuild)
{
	// The cast picks the overload for plain meshes, as nullptr alone would be ambiguous.
	EXPECT_EQ(Smgr->addOctTreeSceneNode(static_cast<IMesh*>(nullptr)), nullptr);
	ISceneNode* empty = Smgr->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), nullptr, -1, 128, true);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->getMaterialCount(), 0u);
	EXPECT_FALSE(static_cast<COctTreeSceneNode*>(empty)->createTree(nullptr));

	// A first buffer without triangles still names the layout.
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID});
	SMeshBuffer* nothing = new SMeshBuffer();
	SMesh* withEmpty = new SMesh();
	withEmpty->addMeshBuffer(nothing);
	nothing->drop();
	withEmpty->addMeshBuffer(mesh->getMeshBuffer(0));
	withEmpty->recalculateBoundingBox();
	COctTreeSceneNode* node = static_cast<COctTreeSceneNode*>(Smgr->addOctTreeSceneNode(withEmpty));
	EXPECT_EQ(node->getVertexType(), int(video::EVT_STANDARD));
	// The buffer without triangles adds no material, so the node has one for its two buffers.
	EXPECT_EQ(node->getMaterialCount(), 1u);

	SAnimatedMesh* animated = new SAnimatedMesh(mesh);
	Smgr->getMeshCache()->addMesh("box.obj", animated);
	animated->drop();
	// Starts logging after the node was built, so the first build is not among the lines counted.
	scenetest::ScopedLog log;
	io::CAttributes* attributes = new io::CAttributes();
	attributes->addInt("MinimalPolysPerNode", 8);
	attributes->addString("Mesh", "box.obj");
	node->deserializeAttributes(attributes);
	EXPECT_EQ(log.Logger->Lines.size() > 0 && log.contains("to create OctTree"), true);
	const size_t lines = log.Logger->Lines.size();
	// The same attributes a second time change neither the mesh nor the limit, so the tree must
	// not be built again and the count below stays at 1.
	node->deserializeAttributes(attributes);
	int builds = 0;
	for (const auto& line : log.Logger->Lines)
		builds += line.first.find("to create OctTree") != std::string::npos;
	EXPECT_EQ(builds, 1);
	EXPECT_GE(log.Logger->Lines.size(), lines);
	io::CAttributes* out = new io::CAttributes();
	node->serializeAttributes(out);
	EXPECT_STREQ(out->getAttributeAsString("Mesh").c_str(), "box.obj");
	EXPECT_EQ(out->getAttributeAsInt("MinimalPolysPerNode"), 8);
	out->drop();
	attributes->drop();
	withEmpty->drop();
	mesh->drop();
}
