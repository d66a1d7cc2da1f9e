#include "collada/CColladaMeshBufferRef.h"

namespace engine
{
namespace collada
{

CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays,
                                             unsigned start, unsigned end, uint16_t* indices, unsigned indexCount,
                                             const core::aabbox3df* box)
	: CArraysMeshBuffer(arrays, box), Material(material), Start(start), End(end < start ? start : end),
	  Indices(indices), IndexCount(indexCount), MappingVertex(0), MappingIndex(0), ChangedVertex(1), ChangedIndex(1)
{
}

void CColladaMeshBufferRef::setReferences(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays,
                                          unsigned start, unsigned end, uint16_t* indices, unsigned indexCount,
                                          const core::aabbox3df* box)
{
	Material = material;
	Arrays = arrays;
	Start = start;
	End = end < start ? start : end;
	Indices = indices;
	IndexCount = indexCount;
	Box = box;
	++ChangedVertex;
	++ChangedIndex;
}

void CColladaMeshBufferRef::setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer)
{
	if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
		MappingVertex = static_cast<unsigned char>(hint);
	if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
		MappingIndex = static_cast<unsigned char>(hint);
}

void CColladaMeshBufferRef::setDirty(scene::E_BUFFER_TYPE buffer)
{
	if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
		++ChangedVertex;
	if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
		++ChangedIndex;
}

} // namespace collada
} // namespace engine
