#include "collada/CMeshBufferProxy.h"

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

CMeshBufferProxy::CMeshBufferProxy(scene::IMeshBuffer* target, const video::S3DVertexComponentArrays& arrays,
                                   const core::aabbox3df* box)
	: Target(target), Arrays(arrays), Box(box)
{
	Target->grab();
}

CMeshBufferProxy::~CMeshBufferProxy()
{
	Target->drop();
}

const core::vector3df& CMeshBufferProxy::getPosition(unsigned i) const
{
	return *element(Arrays.Position, i, NoVector3);
}

core::vector3df& CMeshBufferProxy::getPosition(unsigned i)
{
	return *element(Arrays.Position, i, NoVector3);
}

const core::vector3df& CMeshBufferProxy::getNormal(unsigned i) const
{
	return *element(Arrays.Normal, i, NoVector3);
}

core::vector3df& CMeshBufferProxy::getNormal(unsigned i)
{
	return *element(Arrays.Normal, i, NoVector3);
}

const core::vector2df& CMeshBufferProxy::getTCoords(unsigned i, unsigned layer) const
{
	return *element(Arrays.TexCoord[0], i, NoVector2);
}

core::vector2df& CMeshBufferProxy::getTCoords(unsigned i, unsigned layer)
{
	return *element(Arrays.TexCoord[0], i, NoVector2);
}

} // namespace collada
} // namespace engine
