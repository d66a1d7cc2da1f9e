/*
 * A mesh buffer over the given vertex arrays that keeps its target buffer, which must not be null,
 * alive until its own destruction.
 */
#include "collada/CMeshBufferProxy.h"

namespace engine
{
namespace collada
{

CMeshBufferProxy::CMeshBufferProxy(scene::IMeshBuffer* target, const video::S3DVertexComponentArrays& arrays,
                                   const core::aabbox3df* box)
    : CArraysMeshBuffer(arrays, box), Target(target)
{
	Target->grab();
}

CMeshBufferProxy::~CMeshBufferProxy() { Target->drop(); }

} // namespace collada
} // namespace engine
