// Mesh buffers, vertex and index containers, meshes, animated meshes and the
// mesh cache.
#include <gtest/gtest.h>

#include <type_traits>

#include "SceneTestSupport.h"
#include "engine/video/VideoTestSupport.h"
#include "scene/CBatchBuffer.h"
#include "scene/CDynamicMeshBuffer.h"
#include "scene/CMeshCache.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Geometry containers are filled by hand and read back through their interfaces: buffers that hold
// their arrays, buffers built on exchangeable containers, meshes, animated meshes and the name
// cache. Bounding boxes are cached values, so the tests call recalculateBoundingBox where they
// need one that matches the contents. Ownership runs through reference counts, with a container
// taking its own reference and the test dropping the one it got from new. The helper gives
// vertices a fixed normal and colour, so that conversions between layouts can be checked field by
// field.
video::S3DVertex vertexAt(float x, float y, float z)
{
	return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 1, 0), video::SColor(255, 1, 2, 3),
	                        core::vector2df(x, y));
}

} // namespace

TEST(MeshBufferTest, BoxesStartAtTheUnitBoxAndAppendingGrowsThem)
{
	SMeshBuffer* buffer = new SMeshBuffer();
	EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
	EXPECT_EQ(buffer->getVertices(), nullptr);
	// With no vertices the recalculation gives a box at the origin instead of the unit box of a
	// new buffer.
	buffer->recalculateBoundingBox();
	EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));

	SMeshBuffer* fresh = new SMeshBuffer();
	const video::S3DVertex added[2] = {vertexAt(5, 0, 0), vertexAt(0, -3, 0)};
	const unsigned short indices[3] = {0, 1, 0};
	fresh->append(added, 2, indices, 3);
	// Appending extends the unit box a new buffer starts with: X reaches 5 and Y reaches -3, while
	// the other sides stay at -1 and 1.
	EXPECT_EQ(fresh->getBoundingBox(), core::aabbox3df(-1, -3, -1, 5, 1, 1));
	// A buffer's own vertices are not appended to itself.
	fresh->append(fresh->getVertices(), 2, indices, 3);
	EXPECT_EQ(fresh->getVertexCount(), 2u);
	EXPECT_EQ(fresh->getIndexCount(), 3u);
	fresh->drop();
	buffer->drop();
}

TEST(MeshBufferTest, AppendedIndicesAreOffsetAndKeptTo16Bits)
{
	SMeshBuffer* buffer = new SMeshBuffer();
	for (int i = 0; i < 10; ++i)
		buffer->Vertices.push_back(vertexAt(float(i), 0, 0));
	const video::S3DVertex added[1] = {vertexAt(1, 1, 1)};
	const unsigned short indices[2] = {0, 65530};
	// Indices are shifted by the 10 vertices already present: 0 becomes 10, and 65530 + 10 = 65540
	// wraps in 16 bits to 65540 - 65536 = 4. Storage grows to exactly the 11 vertices needed.
	buffer->append(added, 1, indices, 2);
	EXPECT_EQ(buffer->Indices[0], 10);
	EXPECT_EQ(buffer->Indices[1], 4);
	EXPECT_EQ(buffer->Vertices.allocated_size(), 11u);
	buffer->drop();
}

TEST(MeshBufferTest, HintsAndChangeCountersByBufferKind)
{
	SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
	EXPECT_EQ(buffer->getVertexType(), video::EVT_2TCOORDS);
	EXPECT_EQ(buffer->getPrimitiveType(), EPT_TRIANGLES);
	buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
	EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), EHM_STATIC);
	EXPECT_EQ(buffer->getHardwareMappingHint_Index(), EHM_STATIC);
	buffer->setHardwareMappingHint(EHM_DYNAMIC, EBT_INDEX);
	EXPECT_EQ(buffer->getHardwareMappingHint_Vertex(), EHM_STATIC);
	EXPECT_EQ(buffer->getHardwareMappingHint_Index(), EHM_DYNAMIC);
	// Both counters start at 1, and EBT_NONE changes neither. The two calls that follow raise the
	// vertex counter twice, to 3, and the index counter once, to 2.
	buffer->setDirty(EBT_NONE);
	EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);
	buffer->setDirty(EBT_VERTEX);
	buffer->setDirty(EBT_VERTEX_AND_INDEX);
	EXPECT_EQ(buffer->getChangedID_Vertex(), 3u);
	EXPECT_EQ(buffer->getChangedID_Index(), 2u);

	buffer->Vertices.push_back(video::S3DVertex2TCoords());

	// A copy takes the data but starts with its own count and no binding.
	buffer->grab();
	SMeshBufferLightMap copy(*buffer);
	EXPECT_EQ(copy.getReferenceCount(), 1);
	EXPECT_EQ(copy.DriverBinding, nullptr);
	EXPECT_EQ(copy.getChangedID_Vertex(), 3u);
	EXPECT_EQ(copy.getVertexCount(), 1u);
	buffer->drop();
	buffer->drop();
}

// Texture layer 1 is the first coordinates and layer 2 the second, in every
// buffer kind and layout that has them; a layer a layout lacks reads (0, 0)
// however often it is written. Both kinds once answered the first for any layer.
TEST(MeshBufferTest, TextureLayersReadAndWriteTheirOwnCoordinates)
{
	// Vertex 0 of each buffer, with values unlike those of vertex 1, so that a read or write at
	// the wrong vertex is noticed.
	const video::S3DVertex2TCoords other(core::vector3df(), video::SColor(), core::vector2df(7, 7),
	                                     core::vector2df(8, 8));
	const video::S3DVertex2TCoords vertex(core::vector3df(), video::SColor(), core::vector2df(1, 2),
	                                      core::vector2df(3, 4));
	// Takes the vertex type from the buffer's own array, so one lambda serves the three fixed
	// layouts.
	auto plain = [&](auto* buffer) -> IMeshBuffer* {
		using Vertex = typename std::remove_reference<decltype(buffer->Vertices[0])>::type;
		buffer->Vertices.push_back(convertVertex<Vertex>(other));
		buffer->Vertices.push_back(convertVertex<Vertex>(vertex));
		return buffer;
	};
	auto dynamic = [&](video::E_VERTEX_TYPE type) -> IMeshBuffer* {
		// The container converts pushed vertices to its own layout, so the same two wide vertices
		// can go into all three types.
		CDynamicMeshBuffer* buffer = new CDynamicMeshBuffer(type, video::EIT_16BIT);
		buffer->getVertexBuffer().push_back(other);
		buffer->getVertexBuffer().push_back(vertex);
		return buffer;
	};
	// The driver's batch lays out the layers its attribute mask names.
	auto batch = [&](unsigned mask) -> IMeshBuffer* {
		// Works without a driver because the batch gets plain memory sizes. Both buffers are set
		// and the mask committed before append, which needs the layout to know where a component
		// goes.
		CBatchBuffer* buffer = new CBatchBuffer(static_cast<video::IVideoDriver*>(nullptr));
		buffer->setVertexBuffer(nullptr, 256, true, false);
		buffer->setIndexBuffer(nullptr, 16, true, false);
		buffer->commitMaterialChanges(mask);
		const video::S3DVertex2TCoords both[2] = {other, vertex};
		video::S3DVertexComponentArrays arrays;
		arrays = both;
		buffer->append(arrays, 0, 2);
		return buffer;
	};
	// The video tests' double of standard vertices answers as a real buffer does.
	auto double_ = [&]() -> IMeshBuffer* {
		videotest::VertexMeshBuffer* buffer = new videotest::VertexMeshBuffer();
		buffer->Vertices.push_back(
		    video::S3DVertex(core::vector3df(), core::vector3df(), video::SColor(), other.TCoords));
		buffer->Vertices.push_back(
		    video::S3DVertex(core::vector3df(), core::vector3df(), video::SColor(), vertex.TCoords));
		return buffer;
	};
	// Shifting EVA_TEXCOORD0 left by one, as the table does for the batch of two layers, names the
	// second set of coordinates.
	const unsigned firstLayer = video::EVA_POSITION | video::EVA_TEXCOORD0;
	const struct
	{
		const char* kind;
		IMeshBuffer* buffer;
		bool second;
	} kinds[] = {
	    {"standard", plain(new SMeshBuffer()), false},
	    {"two coordinates", plain(new SMeshBufferLightMap()), true},
	    {"tangents", plain(new SMeshBufferTangents()), false},
	    {"dynamic standard", dynamic(video::EVT_STANDARD), false},
	    {"dynamic two coordinates", dynamic(video::EVT_2TCOORDS), true},
	    {"dynamic tangents", dynamic(video::EVT_TANGENTS), false},
	    {"batch of one layer", batch(firstLayer), false},
	    {"batch of two layers", batch(firstLayer | video::EVA_TEXCOORD0 << 1), true},
	    {"test double", double_(), false},
	};
	for (const auto& k : kinds) {
		SCOPED_TRACE(k.kind);
		// A const pointer selects the reading overload, and k.buffer the one that returns a
		// writable reference; both must answer alike.
		const IMeshBuffer* reader = k.buffer;
		const struct
		{
			unsigned layer;
			core::vector2df coords;
		} cases[] = {
		    {1, {1, 2}}, {2, k.second ? core::vector2df(3, 4) : core::vector2df(0, 0)}, {0, {0, 0}}, {3, {0, 0}}};
		for (const auto& c : cases) {
			SCOPED_TRACE(testing::Message() << "layer " << c.layer);
			EXPECT_EQ(reader->getTCoords(1, c.layer), c.coords);
			EXPECT_EQ(k.buffer->getTCoords(1, c.layer), c.coords);
		}
		// Written through the layer asked for; the other layer and vertex keep theirs.
		k.buffer->getTCoords(1, 2) = core::vector2df(5, 6);
		EXPECT_EQ(reader->getTCoords(1, 2), k.second ? core::vector2df(5, 6) : core::vector2df(0, 0));
		EXPECT_EQ(reader->getTCoords(1, 1), core::vector2df(1, 2));
		EXPECT_EQ(reader->getTCoords(0, 2), k.second ? core::vector2df(8, 8) : core::vector2df(0, 0));
		k.buffer->drop();
	}
}

TEST(MeshBufferTest, ContainersConvertBetweenLayoutsAndWidths)
{
	CIndexBuffer* indices = new CIndexBuffer(video::EIT_32BIT);
	indices->push_back(70000);
	indices->push_back(7);
	// Narrowing keeps the low 16 bits: 70000 - 65536 = 4464, while 7 is unchanged.
	indices->setType(video::EIT_16BIT);
	EXPECT_EQ(indices->getType(), video::EIT_16BIT);
	EXPECT_EQ((*indices)[0], 4464u);
	EXPECT_EQ((*indices)[1], 7u);
	EXPECT_EQ(indices->stride(), 2u);
	// Growing by set_used changes the size and allocates exactly that many entries.
	indices->set_used(5);
	EXPECT_EQ(indices->size(), 5u);
	EXPECT_EQ(indices->allocated_size(), 5u);
	indices->drop();

	CVertexBuffer* vertices = new CVertexBuffer(video::EVT_STANDARD);
	vertices->push_back(vertexAt(1, 2, 3));
	vertices->setType(video::EVT_TANGENTS);
	EXPECT_EQ(vertices->stride(), 60u);
	// The container hands out a reference to the standard vertex, so this cast is valid only while
	// the container's type is EVT_TANGENTS.
	const video::S3DVertexTangents& wide = static_cast<const video::S3DVertexTangents&>((*vertices)[0]);
	EXPECT_EQ(wide.Pos, core::vector3df(1, 2, 3));
	EXPECT_EQ(wide.Color, video::SColor(255, 1, 2, 3));
	EXPECT_EQ(wide.Tangent, core::vector3df(0, 0, 0));
	// A wider vertex pushed into a narrower container keeps the shared fields.
	video::S3DVertex2TCoords two(core::vector3df(4, 5, 6), video::SColor(), core::vector2df(), core::vector2df(7, 8));
	// The container is switched to two coordinates before the push, which is why the second set
	// (7, 8) survives.
	vertices->setType(video::EVT_2TCOORDS);
	vertices->push_back(two);
	EXPECT_EQ(static_cast<const video::S3DVertex2TCoords&>((*vertices)[1]).TCoords2, core::vector2df(7, 8));
	vertices->drop();
}

TEST(MeshBufferTest, DynamicBuffersAnswerThroughTheirContainers)
{
	CDynamicMeshBuffer* buffer = new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_32BIT);
	EXPECT_EQ(buffer->getVertexType(), video::EVT_2TCOORDS);
	EXPECT_EQ(buffer->getIndexType(), video::EIT_32BIT);
	buffer->getVertexBuffer().push_back(vertexAt(1, 1, 1));
	buffer->getVertexBuffer().push_back(vertexAt(-2, 0, 4));
	buffer->getIndexBuffer().push_back(1);
	// The box is rebuilt from the two vertices alone: X from -2 to 1, Y from 0 to 1 and Z from 1
	// to 4, with nothing left of an earlier box.
	buffer->recalculateBoundingBox();
	EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3df(-2, 0, 1, 1, 1, 4));
	EXPECT_EQ(buffer->getPosition(1), core::vector3df(-2, 0, 4));
	EXPECT_EQ(static_cast<const uint32_t*>(buffer->getIndices())[0], 1u);
	buffer->setDirty(EBT_INDEX);
	EXPECT_EQ(buffer->getChangedID_Index(), 2u);
	EXPECT_EQ(buffer->getChangedID_Vertex(), 1u);

	CVertexBuffer* shared = new CVertexBuffer(video::EVT_STANDARD);
	buffer->setVertexBuffer(shared);
	// Null is ignored and the previous container stays, so getVertexBuffer can always return a
	// reference. The count of 2 is the test's reference and the buffer's.
	buffer->setVertexBuffer(nullptr);
	EXPECT_EQ(&buffer->getVertexBuffer(), shared);
	EXPECT_EQ(shared->getReferenceCount(), 2);
	buffer->drop();
	EXPECT_EQ(shared->getReferenceCount(), 1);
	shared->drop();
}

TEST(MeshBufferTest, MeshBoxesAndMaterialLookups)
{
	SMesh* mesh = new SMesh();
	EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
	mesh->recalculateBoundingBox();
	EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	// A null buffer is not stored, so loops over the buffers need no check for it.
	mesh->addMeshBuffer(nullptr);
	EXPECT_EQ(mesh->getMeshBufferCount(), 0u);

	SMeshBuffer* a = scenetest::makeBoxBuffer(core::vector3df(0, 0, 0), core::vector3df(1, 1, 1));
	SMeshBuffer* b = scenetest::makeBoxBuffer(core::vector3df(5, 5, 5), core::vector3df(6, 6, 6));
	mesh->addMeshBuffer(a);
	mesh->addMeshBuffer(b);
	EXPECT_EQ(a->getReferenceCount(), 2);
	mesh->recalculateBoundingBox();
	EXPECT_EQ(mesh->getBoundingBox(), core::aabbox3df(0, 0, 0, 6, 6, 6));
	// Equal materials: the later buffer is found.
	EXPECT_EQ(mesh->getMeshBuffer(a->getMaterial()), b);
	video::SMaterial other;
	other.setMaterialType(video::EMT_LIGHTMAP);
	EXPECT_EQ(mesh->getMeshBuffer(other), nullptr);
	// An index equal to the count is already out of range and gives null.
	EXPECT_EQ(mesh->getMeshBuffer(2), nullptr);

	SAnimatedMesh* empty = new SAnimatedMesh(nullptr);
	EXPECT_EQ(empty->getFrameCount(), 0u);
	EXPECT_EQ(empty->getMesh(0), nullptr);
	EXPECT_EQ(empty->getMeshBufferCount(), 0u);
	EXPECT_EQ(empty->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	empty->addMesh(mesh);
	// Adding a frame does not touch the box; it stays empty until the recalculation below.
	EXPECT_EQ(empty->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	empty->recalculateBoundingBox();
	EXPECT_EQ(empty->getBoundingBox(), core::aabbox3df(0, 0, 0, 6, 6, 6));
	EXPECT_EQ(empty->getMeshBuffer(1), b);
	EXPECT_EQ(empty->getMesh(1), nullptr);
	empty->drop();
	a->drop();
	b->drop();
	mesh->drop();
}

TEST(MeshBufferTest, TheMeshCacheFindsNamesInAnyCaseInSignedCharacterOrder)
{
	CMeshCache* cache = new CMeshCache();
	SAnimatedMesh* meshes[5];
	const char* names[5] = {"abd", "B", "abcd", "a", "Models/Jet.BDAE"};
	for (int i = 0; i < 5; ++i) {
		// The test keeps a reference to each mesh beside the cache's own, which the clearing
		// further down depends on.
		meshes[i] = new SAnimatedMesh();
		cache->addMesh(names[i], meshes[i]);
	}
	EXPECT_EQ(cache->getMeshByFilename("models/jet.bdae"), meshes[4]);
	EXPECT_TRUE(cache->isMeshLoaded("ABD"));
	EXPECT_FALSE(cache->isMeshLoaded("abc"));
	// The lookup sorted the entries by name: "abc" < "abcd" < "abd", and "b" (lower-cased) after "a...".
	const char* order[5] = {"a", "abcd", "abd", "b", "models/jet.bdae"};
	// The order holds because the lookups above have sorted the entries; addMesh left them in the
	// order they were added. The names come back in lower case.
	for (unsigned i = 0; i < 5; ++i)
		EXPECT_STREQ(cache->getMeshFilename(i), order[i]);
	EXPECT_LT(core::stringc("B"), core::stringc("a"));

	// Renaming keeps the name as given and sorts at once.
	EXPECT_TRUE(cache->setMeshFilename(meshes[3], "Zed"));
	// "Zed" keeps its capital, and 'Z' (90) sorts before 'a' (97), so it moves to the front. The u
	// suffix selects the overload by index, since a plain 0 could also be a null pointer.
	EXPECT_STREQ(cache->getMeshFilename(0u), "Zed");
	EXPECT_FALSE(cache->setMeshFilename(static_cast<IAnimatedMesh*>(nullptr), "x"));

	// Two meshes under one name are both kept.
	SAnimatedMesh* twin = new SAnimatedMesh();
	cache->addMesh("abd", twin);
	EXPECT_EQ(cache->getMeshCount(), 6u);
	IAnimatedMesh* found = cache->getMeshByFilename("abd");
	// Either mesh is accepted, because the order of entries with equal names is not fixed.
	EXPECT_TRUE(found == twin || found == meshes[0]);

	// Only meshes that nobody else holds are cleared as unused.
	for (SAnimatedMesh* m : meshes)
		m->drop();
	// Allowed after the drop, since the cache still holds the mesh. It and twin, never dropped so
	// far, are the two that survive the clearing.
	meshes[2]->grab();
	cache->clearUnusedMeshes();
	EXPECT_EQ(cache->getMeshCount(), 2u);
	EXPECT_GE(cache->getMeshIndex(meshes[2]), 0);
	EXPECT_GE(cache->getMeshIndex(twin), 0);
	twin->drop();
	cache->drop();
	// The cache has given up its reference, and only the one grabbed above is left.
	EXPECT_EQ(meshes[2]->getReferenceCount(), 1);
	meshes[2]->drop();
}

TEST(MeshBufferTest, CacheEntriesAreFoundThroughTheirFirstFrame)
{
	CMeshCache* cache = new CMeshCache();
	SMesh* frame = new SMesh();
	SAnimatedMesh* animated = new SAnimatedMesh(frame);
	cache->addMesh("Frame", animated);
	// The cast picks the overload for plain meshes, which matches an entry by its first frame and
	// not by the animated mesh that was added.
	EXPECT_STREQ(cache->getMeshFilename(static_cast<const IMesh*>(frame)), "frame");
	EXPECT_EQ(cache->getMeshIndex(static_cast<const IMesh*>(frame)), 0);
	// Removes the entry that holds the frame. The test's own references to frame and animated stay
	// and are dropped at the end.
	cache->removeMesh(static_cast<const IMesh*>(frame));
	EXPECT_EQ(cache->getMeshCount(), 0u);
	EXPECT_EQ(cache->getMeshByIndex(0), nullptr);
	EXPECT_EQ(cache->getMeshFilename(3u), nullptr);
	cache->drop();
	animated->drop();
	frame->drop();
}
