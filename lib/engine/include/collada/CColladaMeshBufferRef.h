#pragma once
// A mesh buffer made of references: a material, a description of vertex
// streams, a vertex range, an index block and a box, all owned elsewhere (by
// the mesh that merges several buffers into one storage and re-points this
// one after each merge). Only its mapping hints and change counters are its
// own; every re-pointing counts as a change of both vertices and indices.
#include "collada/CArraysMeshBuffer.h"
#include "collada/CBufferChanges.h"

namespace engine
{
namespace collada
{

class CColladaMeshBufferRef : public CBufferChanges<CArraysMeshBuffer>
{
public:
	CColladaMeshBufferRef(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays, unsigned start,
	                      unsigned end, uint16_t* indices, unsigned indexCount, const core::aabbox3df* box);

	//! Re-points everything; both change counters advance.
	void setReferences(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays, unsigned start,
	                   unsigned end, uint16_t* indices, unsigned indexCount, const core::aabbox3df* box);

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return scene::EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return *Material; }
	const video::SMaterial& getMaterial() const override { return *Material; }
	unsigned getVertexCount() const override { return End - Start; }
	unsigned getVertexIndexStart() const override { return Start; }
	unsigned getVertexIndexEnd() const override { return End; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices; }
	void* getIndices() override { return Indices; }
	unsigned getIndexCount() const override { return IndexCount; }

private:
	video::SMaterial* Material;
	unsigned Start;
	unsigned End;
	uint16_t* Indices;
	unsigned IndexCount;
};

} // namespace collada
} // namespace engine
