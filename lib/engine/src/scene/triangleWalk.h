#pragma once
// Reading a mesh buffer's index list as triangles, whatever its index width.
// Only whole triangles are visited (a trailing partial one is left alone) and
// a triangle with an index outside the vertex array is reported as absent, so
// no caller reads past either array.
#include <cstdint>

#include "scene/IMeshBuffer.h"

namespace engine
{
namespace scene
{

class TriangleWalk
{
public:
	explicit TriangleWalk(const IMeshBuffer* buffer)
	    : Indices(buffer->getIndices()),
	      IndexCount(buffer->getIndexCount()),
	      VertexCount(buffer->getVertexCount()),
	      Wide(buffer->getIndexType() == video::EIT_32BIT)
	{
		if (!Indices)
			IndexCount = 0;
	}

	unsigned triangleCount() const { return IndexCount / 3; }

	//! Index i of the list (i below the index count).
	unsigned index(unsigned i) const
	{
		return Wide ? static_cast<const uint32_t*>(Indices)[i] : static_cast<const uint16_t*>(Indices)[i];
	}

	//! The three corners of triangle t; false when one lies outside the vertices.
	bool triangle(unsigned t, unsigned (&corners)[3]) const
	{
		for (unsigned k = 0; k < 3; ++k) {
			corners[k] = index(t * 3 + k);
			if (corners[k] >= VertexCount)
				return false;
		}
		return true;
	}

private:
	const void* Indices;
	unsigned IndexCount;
	unsigned VertexCount;
	bool Wide;
};

} // namespace scene
} // namespace engine
