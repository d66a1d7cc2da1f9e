/*
 * Reads single vertex attributes straight out of the strided component arrays of a mesh buffer,
 * with a shared fallback vector when a stream is absent or does not hold floats.
 */
#include "collada/CArraysMeshBuffer.h"

namespace engine
{
namespace collada
{

namespace
{
// Vertices without a stream read as this (never written through).
core::vector3df NoVector3;

template <class T>
T* element(const video::S3DVertexComponentArrays::SComponent& c, unsigned i, T& none)
{
	if (!c.Data || c.Type != video::ECT_FLOAT)
		return &none;
	// Stride is in bytes, so vertex 3 of a stream with stride 32 starts 96 bytes in. The index is
	// not checked here and has to lie within the stream.
	return reinterpret_cast<T*>(static_cast<unsigned char*>(c.Data) + size_t(i) * c.Stride);
}
} // namespace

const core::vector3df& CArraysMeshBuffer::getPosition(unsigned i) const
{
	return *element(Arrays.Position, i, NoVector3);
}

core::vector3df& CArraysMeshBuffer::getPosition(unsigned i) { return *element(Arrays.Position, i, NoVector3); }

const core::vector3df& CArraysMeshBuffer::getNormal(unsigned i) const { return *element(Arrays.Normal, i, NoVector3); }

core::vector3df& CArraysMeshBuffer::getNormal(unsigned i) { return *element(Arrays.Normal, i, NoVector3); }

const core::vector2df& CArraysMeshBuffer::getTCoords(unsigned i, unsigned layer) const
{
	// Layers count from 1: layer 1 reads TexCoord[0].
	if (layer < 1 || layer > 2)
		return noTCoords();
	return *element(Arrays.TexCoord[layer - 1], i, noTCoords());
}

core::vector2df& CArraysMeshBuffer::getTCoords(unsigned i, unsigned layer)
{
	if (layer < 1 || layer > 2)
		return noTCoords();
	return *element(Arrays.TexCoord[layer - 1], i, noTCoords());
}

} // namespace collada
} // namespace engine
