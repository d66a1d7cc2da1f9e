/*
 * Describes a drawable range over vertex arrays, indices, material and box that live elsewhere,
 * keeping pointers to them, so their owner must outlive it or set new references.
 */
#include "collada/CColladaMeshBufferRef.h"

namespace engine
{
namespace collada
{

// An end below the start is raised to the start: start 10 with end 4 gives an empty range at 10.
CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial* material, const video::S3DVertexComponentArrays& arrays,
                                             unsigned start, unsigned end, uint16_t* indices, unsigned indexCount,
                                             const core::aabbox3df* box)
    : CBufferChanges(arrays, box),
      Material(material),
      Start(start),
      End(end < start ? start : end),
      Indices(indices),
      IndexCount(indexCount)
{
}

// Replaces everything at once, so an existing buffer object can be reused after its memory has
// moved.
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
	// Both vertices and indices may now lie at new addresses, so both are marked changed.
	setDirty(scene::EBT_VERTEX_AND_INDEX);
}

} // namespace collada
} // namespace engine
