#include "collada/CColladaMeshBufferRef.h"

namespace engine
{
namespace collada
{

namespace
{
// Vertices without a stream read as this (never written through).
core::vector3df NoVector3;
core::vector2df NoVector2;

template <class T>
T* element(const video::S3DVertexComponentArrays::SComponent& c, unsigned i, T& none)
{
	if (!c.Data || c.Type != video::ECT_FLOAT)
		return &none;
	return reinterpret_cast<T*>(static_cast<unsigned char*>(c.Data) + size_t(i) * c.Stride);
}
} // namespace

CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays,
                                             unsigned start, unsigned end, uint16_t* indices, unsigned indexCount,
                                             const core::aabbox3df* box)
	: Material(material), Arrays(arrays), Start(start), End(end < start ? start : end), Indices(indices),
	  IndexCount(indexCount), Box(box), MappingVertex(0), MappingIndex(0), ChangedVertex(1), ChangedIndex(1)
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

const core::vector3df& CColladaMeshBufferRef::getPosition(unsigned i) const
{
	return *element(Arrays.Position, i, NoVector3);
}

core::vector3df& CColladaMeshBufferRef::getPosition(unsigned i)
{
	return *element(Arrays.Position, i, NoVector3);
}

const core::vector3df& CColladaMeshBufferRef::getNormal(unsigned i) const
{
	return *element(Arrays.Normal, i, NoVector3);
}

core::vector3df& CColladaMeshBufferRef::getNormal(unsigned i)
{
	return *element(Arrays.Normal, i, NoVector3);
}

const core::vector2df& CColladaMeshBufferRef::getTCoords(unsigned i, unsigned layer) const
{
	return *element(Arrays.TexCoord[0], i, NoVector2);
}

core::vector2df& CColladaMeshBufferRef::getTCoords(unsigned i, unsigned layer)
{
	return *element(Arrays.TexCoord[0], i, NoVector2);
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
