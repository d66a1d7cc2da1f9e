#pragma once
// One mesh buffer of a scene file's geometry, drawn straight from the file's
// image: the component streams point at the record data and nothing is
// copied. The image is shared by every node made from the file, so it is
// never written: the mutable accessors (positions, normals, texture
// coordinates, getWritableColors) first give this buffer its own copy of the
// stream they expose. Texture layer 1 is the first coordinate stream, layer 2
// the second.
#include <vector>

#include "collada/CBufferChanges.h"
#include "collada/SColladaRecords.h"
#include "scene/IMeshBuffer.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{

class CColladaMeshBuffer : public CBufferChanges<scene::IMeshBuffer>
{
public:
	//! The records must lie in `image`, checked at load; the image must
	//! outlive the buffer (its mesh's database keeps it).
	CColladaMeshBuffer(const res::File& image, const SMeshBuffer* buffer, const SMesh* mesh);

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override;
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	void* getVertices() override { return &Arrays; }
	unsigned getVertexCount() const override { return VertexCount; }
	unsigned getVertexIndexStart() const override { return Buffer->LowestIndex; }
	unsigned getVertexIndexEnd() const override { return Buffer->Indices.size() ? Buffer->HighestIndex + 1u : 0u; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices; }
	void* getIndices() override { return const_cast<uint16_t*>(Indices); }
	unsigned getIndexCount() const override { return Buffer->Indices.size(); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override {}
	void recalculateBoundingBox() override {}

	const core::vector3df& getPosition(unsigned i) const override;
	core::vector3df& getPosition(unsigned i) override;
	const core::vector3df& getNormal(unsigned i) const override;
	core::vector3df& getNormal(unsigned i) override;
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override;
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override;
	//! Vertex i's colour; opaque white without a colour stream.
	video::SColor getColor(unsigned i) const;
	//! This buffer's own colours (one per vertex, copied from the stream or
	//! white), which the colour stream then draws; other buffers over the same
	//! file keep theirs.
	video::SColor* getWritableColors();

	void append(const void* vertices, unsigned vertexCount, const unsigned short* indices, unsigned indexCount) override
	{
	}
	void append(const scene::IMeshBuffer* other) override {}

	const SMeshBuffer* getRecord() const { return Buffer; }
	const SMesh* getMeshRecord() const { return Mesh; }
	const video::S3DVertexComponentArrays& getComponentArrays() const { return Arrays; }

private:
	// Copies a float stream of `components` values per vertex into `own` and
	// points the stream there; false when the stream is absent or not float.
	bool ownStream(video::S3DVertexComponentArrays::SComponent& stream, std::vector<float>& own, unsigned components);

	video::SMaterial Material;
	video::S3DVertexComponentArrays Arrays;
	const SMeshBuffer* Buffer;
	const SMesh* Mesh;
	const uint16_t* Indices;
	unsigned VertexCount;
	core::aabbox3df Box;
	std::vector<float> OwnPositions, OwnNormals, OwnTexCoords[2];
	std::vector<video::SColor> OwnColors;
};

} // namespace collada
} // namespace engine
