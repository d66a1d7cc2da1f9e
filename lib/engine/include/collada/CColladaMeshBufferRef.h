#pragma once
// A mesh buffer made of references: a material, a description of vertex
// streams, a vertex range, an index block and a box, all owned elsewhere (by
// the mesh that merges several buffers into one storage and re-points this
// one after each merge). Only its mapping hints and change counters are its
// own; every re-pointing counts as a change of both vertices and indices.
#include "collada/CArraysMeshBuffer.h"

namespace engine
{
namespace collada
{

class CColladaMeshBufferRef : public CArraysMeshBuffer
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
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return scene::E_HARDWARE_MAPPING(MappingVertex);
	}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return scene::E_HARDWARE_MAPPING(MappingIndex);
	}
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer) override;
	void setDirty(scene::E_BUFFER_TYPE buffer) override;
	unsigned getChangedID_Vertex() const override { return ChangedVertex; }
	unsigned getChangedID_Index() const override { return ChangedIndex; }

private:
	video::SMaterial* Material;
	unsigned Start;
	unsigned End;
	uint16_t* Indices;
	unsigned IndexCount;
	unsigned char MappingVertex;
	unsigned char MappingIndex;
	unsigned ChangedVertex;
	unsigned ChangedIndex;
};

} // namespace collada
} // namespace engine
