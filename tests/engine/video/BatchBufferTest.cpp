// The batch buffer and the vertex component arrays it is built on, without a
// device: vertex layouts, index conversion, transformation on the way in.
#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "scene/CBatchBuffer.h"
#include "video/SDummyTexture.h"
#include "video/S3DVertexComponentArrays.h"

#include <cstring>
#include <vector>

namespace
{

using namespace engine;
using video::S3DVertexComponentArrays;
using video::SColor;

// A renderer that reads position, colour and texture layer 0 (as "solid").
class SolidMask : public video::CNullMaterialRenderer
{
public:
	// 21 is 1 + 4 + 16, one bit for each of the three; the normals' bit, 2, is left out, so
	// normals come in only through lighting.
	unsigned getVertexAttributeMask() const override { return 21; }
};

// The null driver with transforms it keeps and solid-like renderers.
class TransformDriver : public video::CNullDriver
{
public:
	TransformDriver() : CNullDriver(nullptr, core::dimension2d<int>(800, 480))
	{
		// The batch asks the renderer of its material type which attributes it reads, so every
		// built-in type needs one registered.
		for (unsigned i = 0; i < video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new SolidMask());
	}
	// Stores each matrix by its state, so the batch gets back through getTransform just what a
	// test has set.
	void setTransform(video::E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& m) override
	{
		Matrices[state] = m;
	}
	const core::CMatrix4<float>& getTransform(video::E_TRANSFORMATION_STATE state) const override
	{
		return Matrices[state];
	}
	core::CMatrix4<float> Matrices[video::ETS_COUNT];
};

// Runs a batch over fixed arrays that belong to the fixture, so tests can look at the raw bytes
// and indices it writes. The small sizes, 4096 bytes and 256 indices, let the overflow cases be
// reached easily.
class BatchBuffer : public testing::Test
{
protected:
	void SetUp() override
	{
		Driver = new TransformDriver();
		Batch = new scene::CBatchBuffer(Driver);
		Batch->setVertexBuffer(VertexStore, sizeof(VertexStore), false, false);
		Batch->setIndexBuffer(IndexStore, sizeof(IndexStore), false, false);
	}
	void TearDown() override
	{
		// The batch goes before the driver it was built on.
		Batch->drop();
		Driver->drop();
	}

	TransformDriver* Driver = nullptr;
	scene::CBatchBuffer* Batch = nullptr;
	// Aligned because the tests read floats and colours straight out of the bytes.
	alignas(8) unsigned char VertexStore[4096];
	unsigned short IndexStore[256];
};

TEST(ComponentArrays, DescribeInterleavedVerticesAndCopies)
{
	S3DVertexComponentArrays a;
	EXPECT_EQ(nullptr, a.Position.Data);
	EXPECT_EQ(nullptr, a.Normal.Data);
	video::SAccessorEx<core::vector3d, float> floats;
	video::SAccessorEx<core::vector3d, short> shorts;
	// An accessor request returns 0 when the component has the accessor's type and -1 otherwise;
	// with no data at all, both types fail.
	EXPECT_EQ(-1, a.getPositionAccessor(floats));
	EXPECT_EQ(-1, a.getPositionAccessor(shorts));

	video::S3DVertex v[2];
	// Assigning a vertex array only records pointers into it, as the address checks show, so the
	// vertices must outlive the description.
	a = v;
	EXPECT_EQ(nullptr, a.getPositionScale());
	// Position 12, normal 12, colour 4 and one pair of coordinates 8 make 36 bytes, which also
	// gives the offsets 12 and 24.
	EXPECT_EQ(36u, a.Position.Stride);
	EXPECT_EQ(reinterpret_cast<unsigned char*>(v) + 12, a.Normal.Data);
	EXPECT_EQ(reinterpret_cast<unsigned char*>(v) + 24, a.Color[0].Data);
	// With a single set of coordinates the second layer points at the first, so two-layer
	// materials still find data.
	EXPECT_EQ(a.TexCoord[0].Data, a.TexCoord[1].Data);
	EXPECT_EQ(0, a.getPositionAccessor(floats));

	video::S3DVertex2TCoords two[2];
	a = two;
	// The second pair of coordinates follows the first at 36 and makes the vertex 44 bytes.
	EXPECT_EQ(44u, a.Position.Stride);
	EXPECT_EQ(reinterpret_cast<unsigned char*>(two) + 36, a.TexCoord[1].Data);
	video::S3DVertexTangents tangents[2];
	a = tangents;
	EXPECT_EQ(60u, a.Position.Stride);
	// Tangent vertices add two 12-byte vectors, 36 + 24 = 60. Their second layer is empty and does
	// not fall back on the first, unlike the plain vertex.
	EXPECT_EQ(nullptr, a.TexCoord[1].Data);

	// 16-bit positions decode as offset + value x scale.
	const short p[3] = {100, -2, 0};
	S3DVertexComponentArrays packed;
	packed.Position = {video::ECT_SHORT, const_cast<short*>(p), 6};
	packed.PositionScale = core::vector3df(0.5f, 0.5f, 0.5f);
	packed.PositionOffset = core::vector3df(1.0f, 1.0f, 1.0f);
	ASSERT_EQ(0, packed.getPositionAccessor(shorts));
	core::vector3df out;
	shorts.get(0, out);
	// 1 + 100 x 0.5 = 51, 1 - 2 x 0.5 = 0 and 1 + 0 = 1.
	EXPECT_EQ(core::vector3df(51.0f, 0.0f, 1.0f), out);
	ASSERT_NE(nullptr, packed.getPositionScale());

	// assign with type 3 copies the whole description, scale and offset included.
	S3DVertexComponentArrays copy;
	copy.assign(&packed, video::EVT_COMPONENT_ARRAYS);
	EXPECT_EQ(packed.Position.Data, copy.Position.Data);
	EXPECT_EQ(packed.PositionOffset, copy.PositionOffset);
}

TEST_F(BatchBuffer, StripsFansAndQuadsBecomeTriangles)
{
	std::vector<video::S3DVertex> v(10);
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	Batch->getMaterial() = material;
	Batch->commitMaterialChanges();
	S3DVertexComponentArrays arrays;
	arrays = v.data();
	// Indices appended later are shifted by the vertices already in the batch when they carry on
	// from these, which is why the strip below comes out starting at 10.
	Batch->append(arrays, 0, 10); // ten vertices already there
	const unsigned short strip[] = {0, 1, 2, 3, 4};
	EXPECT_EQ(0u, Batch->append(strip, 0, 3, scene::EPT_TRIANGLE_STRIP));
	// Every second triangle of a strip swaps its first two corners, 12, 11, 13 instead of 11, 12,
	// 13, so that all of them wind the same way and none is culled as a back face.
	EXPECT_EQ((std::vector<unsigned short>{10, 11, 12, 12, 11, 13, 12, 13, 14}),
	          std::vector<unsigned short>(IndexStore, IndexStore + Batch->getIndexCount()));

	// Count means different things by type: triangles for strips and fans, quads for the quad
	// types, but corners for a polygon, so 4 gives two triangles. Lines and points can't become
	// triangles and add nothing.
	const struct
	{
		scene::E_PRIMITIVE_TYPE Type;
		unsigned Count;
		std::vector<unsigned short> Expected;
	} cases[] = {
	    {scene::EPT_TRIANGLE_FAN, 2, {0, 1, 2, 0, 2, 3}},
	    {scene::EPT_TRIANGLES, 2, {0, 1, 2, 3, 4, 5}},
	    {scene::EPT_QUADS, 1, {0, 1, 2, 0, 2, 3}},
	    {scene::EPT_QUAD_STRIP, 1, {0, 1, 2, 2, 1, 3}},
	    {scene::EPT_POLYGON, 4, {0, 1, 2, 0, 2, 3}},
	    {scene::EPT_LINES, 2, {}},
	    {scene::EPT_POINTS, 2, {}},
	};
	const unsigned short seq[] = {0, 1, 2, 3, 4, 5};
	for (const auto& c : cases) {
		// With the vertices gone too, indices are no longer shifted and the expected lists start
		// at 0.
		Batch->reset();
		const unsigned before = Batch->getIndexCount();
		Batch->append(seq, 0, c.Count, c.Type);
		EXPECT_EQ(c.Expected, std::vector<unsigned short>(IndexStore + before, IndexStore + Batch->getIndexCount()))
		    << c.Type;
		// The static count has to agree with what append really writes, as callers can use it to
		// check for room beforehand.
		EXPECT_EQ(unsigned(c.Expected.size()), scene::CBatchBuffer::getTriangleIndexCount(c.Type, c.Count));
	}
	// Indices that do not fit are not written.
	Batch->reset();
	std::vector<unsigned short> many(600, 0);
	// 600 indices against room for 256: the whole call is refused, and no part of the list is
	// written.
	Batch->append(many.data(), 0, 200, scene::EPT_TRIANGLES);
	EXPECT_EQ(0u, Batch->getIndexCount());
}

TEST_F(BatchBuffer, LayoutFollowsTheMaterial)
{
	video::ITexture* texture = new video::SDummyTexture("t");
	// The bits are 1 for position, 2 for normal, 4 for colour and 16 for the first texture layer,
	// taking 12, 12, 4 and 8 bytes. So 1 | 4 | 16 is 24 bytes, and swapping the colour for a
	// normal gives 12 + 12 + 8 = 32.
	const struct
	{
		bool Lighting, Batchable, Texture;
		unsigned Mask, Stride;
	} cases[] = {
	    {false, true, true, 1 | 4 | 16, 24},
	    {false, true, false, 1 | 4, 16},
	    // Lit with the diffuse colour per vertex: normals and colours.
	    {true, true, true, 1 | 2 | 4 | 16, 36},
	    // Lit with a diffuse colour of its own: normals and no colours.
	    {true, false, true, 1 | 2 | 16, 32},
	};
	for (const auto& c : cases) {
		video::SMaterial material;
		material.setFlag(video::EMF_LIGHTING, c.Lighting);
		material.setFlag(video::EMF_DIFFUSE_BATCHABLE, c.Batchable);
		if (!c.Batchable)
			material.setDiffuseColor(SColor(255, 1, 2, 3));
		material.setTexture(0, c.Texture ? texture : nullptr);
		Batch->getMaterial() = material;
		// Editing the material alone does not change the layout; mask and stride are worked out
		// here, so vertices may be appended only afterwards.
		Batch->commitMaterialChanges();
		EXPECT_EQ(c.Mask, Batch->getAttributeMask());
		EXPECT_EQ(c.Stride, Batch->getVertexStride());
		// The batch hands out a description of its layout, not the raw bytes. Position comes
		// first, so its pointer is the start of the store.
		const video::S3DVertexComponentArrays* layout =
		    static_cast<const video::S3DVertexComponentArrays*>(Batch->getVertices());
		EXPECT_EQ(VertexStore, layout->Position.Data);
		EXPECT_EQ((c.Mask & 4) != 0, layout->Color[0].Data != nullptr);
	}
	texture->drop();
}

TEST_F(BatchBuffer, VerticesMoveIntoWorldSpaceOnTheWayIn)
{
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	material.setTexture(0, nullptr);
	Batch->getMaterial() = material;
	// The explicit mask overrides what the material asks for. Without a texture the batch would
	// leave out the coordinates, which this test needs.
	Batch->commitMaterialChanges(1 | 4 | 16);
	video::S3DVertex v[2] = {video::S3DVertex(1.1f, 2.2f, 3.3f, 0, 0, 1, SColor(10, 20, 30, 40), 0.25f, 0.5f),
	                         video::S3DVertex(-4, 5, 6, 0, 0, 1, SColor(255, 1, 2, 3), 1, 1)};
	S3DVertexComponentArrays arrays;
	arrays = v;

	// The identity copies floats bit for bit.
	EXPECT_EQ(0u, Batch->append(arrays, 0, 2));
	EXPECT_EQ(0, std::memcmp(VertexStore, &v[0].Pos, 12));
	// Vertices are 24 bytes apart, with the position at 0, the colour at 12 and the coordinates at
	// 16.
	EXPECT_EQ(0, std::memcmp(VertexStore + 24, &v[1].Pos, 12));
	EXPECT_EQ(SColor(10, 20, 30, 40), *reinterpret_cast<SColor*>(VertexStore + 12));

	// A world transform and a texture matrix apply as they are appended.
	core::CMatrix4<float> world;
	world.setTranslation(core::vector3df(10, 0, 0));
	Driver->setTransform(video::ETS_WORLD, world);
	core::CMatrix4<float> texture;
	texture.setTextureScale(2.0f, 3.0f);
	Driver->setTransform(video::ETS_TEXTURE_0, texture);
	// The range is first to end, end excluded, so 1, 2 adds only the second vertex. The return
	// value is its index in the batch, 2, after the two already stored.
	EXPECT_EQ(2u, Batch->append(arrays, 1, 2));
	// Only the new vertex is moved, -4 + 10 = 6; its coordinates (1, 1) are scaled to (2, 3).
	EXPECT_EQ(core::vector3df(6, 5, 6), Batch->getPosition(2));
	EXPECT_EQ(core::vector2df(2.0f, 3.0f), Batch->getTCoords(2, 1));
	EXPECT_EQ(3u, Batch->getVertexCount());

	// 16-bit positions and normals decode on the way in.
	const short positions[3] = {4, 8, -2};
	const signed char normal[3] = {0, 127, 0};
	S3DVertexComponentArrays packed;
	packed.Position = {video::ECT_SHORT, const_cast<short*>(positions), 6};
	packed.PositionScale = core::vector3df(0.5f, 0.5f, 0.5f);
	packed.PositionOffset = core::vector3df(0, 0, 1);
	packed.Normal = {video::ECT_BYTE, const_cast<signed char*>(normal), 3};
	// The translation from above would otherwise still be added to the decoded position.
	Driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	material.setFlag(video::EMF_LIGHTING, true);
	// Emptied before the layout changes, as vertices stored 24 bytes apart could not be read with
	// another stride.
	Batch->reset();
	Batch->getMaterial() = material;
	Batch->commitMaterialChanges();
	ASSERT_NE(0u, Batch->getAttributeMask() & 2);
	Batch->append(packed, 0, 1);
	// 4 x 0.5 = 2, 8 x 0.5 = 4 and -2 x 0.5 + 1 = 0. The signed byte 127 stands for a normal
	// component of 1.
	EXPECT_EQ(core::vector3df(2, 4, 0), Batch->getPosition(0));
	EXPECT_NEAR(1.0f, Batch->getNormal(0).Y, 1e-6);
	// Without a colour stream every vertex takes the diffuse colour.
	EXPECT_EQ(material.DiffuseColor, *reinterpret_cast<SColor*>(VertexStore + 24));

	// Vertices that do not fit are not written.
	std::vector<video::S3DVertex> many(400);
	arrays = many.data();
	const unsigned count = Batch->getVertexCount();
	// 400 vertices of 28 bytes are 11200, more than the 4096 there are. As with indices, the whole
	// call is refused and the count stays as it was.
	Batch->append(arrays, 0, 400);
	EXPECT_EQ(count, Batch->getVertexCount());
}

TEST_F(BatchBuffer, AFrozenCopyOwnsItsData)
{
	video::SMaterial material;
	material.setFlag(video::EMF_LIGHTING, false);
	Batch->getMaterial() = material;
	Batch->commitMaterialChanges();
	std::vector<video::S3DVertex> v(3);
	v[2].Pos = core::vector3df(7, 8, 9);
	S3DVertexComponentArrays arrays;
	arrays = v.data();
	const unsigned short triangle[] = {0, 1, 2};
	// This form takes the vertex range 0 to 3, then one triangle whose indices refer to those
	// vertices. The two null pointers mean that the caller does not want the starting positions
	// back.
	Batch->append(arrays, triangle, 0, 3, 1, scene::EPT_TRIANGLES, nullptr, nullptr);
	scene::CBatchBuffer* copy = new scene::CBatchBuffer(Batch);
	// Emptying the original after copying shows that the copy shares neither its counts nor its
	// storage.
	Batch->reset();
	EXPECT_EQ(3u, copy->getVertexCount());
	EXPECT_EQ(3u, copy->getIndexCount());
	EXPECT_EQ(core::vector3df(7, 8, 9), copy->getPosition(2));
	EXPECT_NE(static_cast<const void*>(IndexStore), copy->getIndices());
	copy->drop();
}

// A batch made without a driver takes vertices as they are (no world or
// texture matrix to apply) instead of crashing on its first append.
TEST(BatchBufferWithoutADriver, KeepsVerticesAsGiven)
{
	// The cast selects the constructor that takes a driver, since another one takes a batch to
	// copy and a bare null would fit both.
	scene::CBatchBuffer* batch = new scene::CBatchBuffer(static_cast<video::IVideoDriver*>(nullptr));
	alignas(8) unsigned char vertices[256];
	unsigned short indices[16];
	batch->setVertexBuffer(vertices, sizeof(vertices), false, false);
	batch->setIndexBuffer(indices, sizeof(indices), false, false);
	batch->getMaterial().setFlag(video::EMF_LIGHTING, false);
	batch->commitMaterialChanges();
	EXPECT_EQ(1u, batch->getAttributeMask()) << "no renderer to ask: positions only";
	// Asks for texture coordinates by hand, as no renderer can; each vertex then takes 12 + 8 = 20
	// bytes.
	batch->commitMaterialChanges(1 | 16);

	video::S3DVertex v[3] = {video::S3DVertex(1, 2, 3, 0, 0, 1, SColor(255, 1, 2, 3), 0.25f, 0.5f),
	                         video::S3DVertex(4, 5, 6, 0, 0, 1, SColor(255, 1, 2, 3), 1, 1),
	                         video::S3DVertex(7, 8, 9, 0, 0, 1, SColor(255, 1, 2, 3), 0, 1)};
	S3DVertexComponentArrays arrays;
	arrays = v;
	const unsigned short triangle[] = {0, 1, 2};
	// Starting at 99 shows that append really writes both results, as the right answer is 0.
	unsigned firstVertex = 99, firstIndex = 99;
	batch->append(arrays, triangle, 0, 3, 1, scene::EPT_TRIANGLES, &firstVertex, &firstIndex);
	EXPECT_EQ(0u, firstVertex);
	EXPECT_EQ(0u, firstIndex);
	ASSERT_EQ(3u, batch->getVertexCount());
	EXPECT_EQ(core::vector3df(4, 5, 6), batch->getPosition(1));
	EXPECT_EQ(core::vector2df(0.25f, 0.5f), batch->getTCoords(0, 1));
	EXPECT_EQ((std::vector<unsigned short>{0, 1, 2}), std::vector<unsigned short>(indices, indices + 3));
	batch->drop();
}

} // namespace
