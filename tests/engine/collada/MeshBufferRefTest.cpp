// A buffer of references draws what it was last pointed at, and every
// re-pointing counts as a change of its vertices and indices; the output
// buffers and the file-backed buffer read each texture layer from its own
// stream.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "collada/CColladaMeshBuffer.h"
#include "collada/CColladaMeshBufferRef.h"
#include "collada/CMeshBufferProxy.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;

namespace
{

// Two vertices' first and second texture coordinates, and what each layer reads.
const float LayerFirst[4] = {0.25f, 0.5f, 0.75f, 1.f};
const float LayerSecond[4] = {2.f, 3.f, 4.f, 5.f};

void expectLayersReadTheirStreams(const scene::IMeshBuffer* buffer)
{
	const struct
	{
		unsigned layer;
		unsigned vertex;
		core::vector2df coords;
	} cases[] = {
	    {1, 0, {0.25f, 0.5f}}, {1, 1, {0.75f, 1.f}}, {2, 0, {2.f, 3.f}},
	    {2, 1, {4.f, 5.f}},    {0, 1, {0.f, 0.f}},   {3, 1, {0.f, 0.f}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << "layer " << c.layer << ", vertex " << c.vertex);
		EXPECT_EQ(c.coords, buffer->getTCoords(c.vertex, c.layer));
	}
}

} // namespace

TEST(MeshBufferRef, DrawsWhatItWasLastPointedAt)
{
	video::SMaterial first, second;
	float positions[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 6, 7};
	uint16_t indices[6] = {0, 1, 2, 1, 2, 3};
	const core::aabbox3df box(0, 0, 0, 1, 1, 0), other(-1, -1, -1, 1, 1, 1);
	video::S3DVertexComponentArrays arrays;
	arrays.Position.Data = positions;
	arrays.Position.Stride = 12;

	CColladaMeshBufferRef ref(&first, arrays, 0, 3, indices, 3, &box);
	EXPECT_EQ(3u, ref.getVertexCount());
	EXPECT_EQ(1u, ref.getChangedID_Vertex());
	EXPECT_EQ(1u, ref.getChangedID_Index());
	EXPECT_EQ(scene::EHM_NEVER, ref.getHardwareMappingHint_Vertex());

	ref.setReferences(&second, arrays, 1, 4, indices + 3, 3, &other);
	EXPECT_EQ(&second, &ref.getMaterial());
	EXPECT_EQ(1u, ref.getVertexIndexStart());
	EXPECT_EQ(4u, ref.getVertexIndexEnd());
	EXPECT_EQ(3u, ref.getVertexCount());
	EXPECT_EQ(indices + 3, ref.getIndices());
	EXPECT_EQ(other, ref.getBoundingBox());
	EXPECT_EQ(core::vector3df(5, 6, 7), ref.getPosition(3));
	EXPECT_EQ(2u, ref.getChangedID_Vertex());
	EXPECT_EQ(2u, ref.getChangedID_Index());

	ref.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
	EXPECT_EQ(scene::EHM_NEVER, ref.getHardwareMappingHint_Vertex());
	EXPECT_EQ(scene::EHM_STATIC, ref.getHardwareMappingHint_Index());
	// No normal stream: reads give a zero vector, never the memory at null.
	EXPECT_EQ(core::vector3df(0, 0, 0), ref.getNormal(0));
}

// Both output buffers read texture layer 1 from the first coordinate stream and
// layer 2 from the second (the mesh buffers' numbering); a layer they have no
// stream for reads as zero. Both once answered the first stream for any layer.
TEST(MeshBufferRef, TextureLayersReadTheirOwnStream)
{
	video::SMaterial material;
	float positions[6] = {0, 0, 0, 1, 0, 0};
	float first[4], second[4];
	std::memcpy(first, LayerFirst, sizeof(first));
	std::memcpy(second, LayerSecond, sizeof(second));
	uint16_t indices[3] = {0, 1, 1};
	const core::aabbox3df box(0, 0, 0, 1, 0, 0);
	video::S3DVertexComponentArrays arrays;
	arrays.Position.Data = positions;
	arrays.TexCoord[0].Data = first;
	arrays.TexCoord[1].Data = second;

	CColladaMeshBufferRef* ref = new CColladaMeshBufferRef(&material, arrays, 0, 2, indices, 3, &box);
	CMeshBufferProxy* proxy = new CMeshBufferProxy(ref, arrays, &box);
	expectLayersReadTheirStreams(ref);
	expectLayersReadTheirStreams(proxy);
	// Written through the layer asked for, into its own stream.
	proxy->getTCoords(1, 2) = core::vector2df(9.f, 8.f);
	EXPECT_EQ(core::vector2df(9.f, 8.f), ref->getTCoords(1, 2));
	EXPECT_EQ(core::vector2df(0.75f, 1.f), ref->getTCoords(1, 1));
	proxy->drop();
	ref->drop();
}

// The file-backed buffer reads texture layer 1 from the record's first
// coordinate source and layer 2 from its second, and a writer of either gets
// its own copy of that stream alone; it once answered the first for any layer.
TEST(ColladaMeshBuffer, TextureLayersReadAndWriteTheirOwnStream)
{
	// A mesh of separate float sources: positions, first and second coordinates.
	std::vector<uint32_t> words(128, 0);
	unsigned char* image = reinterpret_cast<unsigned char*>(words.data());
	const float positions[6] = {0, 0, 0, 1, 0, 0};
	std::memcpy(image + 0x100, positions, sizeof(positions));
	std::memcpy(image + 0x120, LayerFirst, sizeof(LayerFirst));
	std::memcpy(image + 0x130, LayerSecond, sizeof(LayerSecond));
	const SSourceEntry sources[3] = {{ESK_FLOAT, 6, 0x100}, {ESK_FLOAT, 4, 0x120}, {ESK_FLOAT, 4, 0x130}};
	std::memcpy(image + 0x180, sources, sizeof(sources));
	SMesh* mesh = reinterpret_cast<SMesh*>(image + 0x60);
	mesh->Sources = 0x180;
	SMeshBuffer* record = reinterpret_cast<SMeshBuffer*>(image + 0x80);
	record->PositionSource = 0;
	record->NormalSource = -1;
	record->TexCoord0Source = 1;
	record->TexCoord1Source = 2;
	record->ColorSource = -1;
	const res::File file(image, uint32_t(words.size() * 4));

	CColladaMeshBuffer* buffer = new CColladaMeshBuffer(file, record, mesh);
	ASSERT_EQ(2u, buffer->getVertexCount());
	const scene::IMeshBuffer* reader = buffer;
	expectLayersReadTheirStreams(reader);
	buffer->getTCoords(1, 2) = core::vector2df(9.f, 8.f);
	EXPECT_EQ(core::vector2df(9.f, 8.f), reader->getTCoords(1, 2));
	EXPECT_EQ(core::vector2df(0.75f, 1.f), reader->getTCoords(1, 1));
	float stored;
	std::memcpy(&stored, image + 0x138, sizeof(stored));
	EXPECT_EQ(4.f, stored) << "the image is never written";
	EXPECT_EQ(2u, buffer->getChangedID_Vertex()) << "the copied stream is uploaded again";
	buffer->drop();
}
