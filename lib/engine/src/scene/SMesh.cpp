/*
 * Groups mesh buffers under one mesh and holds a reference to each. The bounding box is not kept
 * in step with the list, so call recalculateBoundingBox after changing the buffers.
 */
#include "scene/SMesh.h"

#include "scene/IMeshBuffer.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

SMesh::~SMesh() { clear(); }

void SMesh::addMeshBuffer(IMeshBuffer* buffer)
{
	if (!buffer)
		return;
	buffer->grab();
	MeshBuffers.push_back(buffer);
}

void SMesh::clear()
{
	for (unsigned i = 0; i < MeshBuffers.size(); ++i)
		MeshBuffers[i]->drop();
	MeshBuffers.clear();
}

// Searches from the last buffer to the first, so the one added latest wins when several share a
// material. Null means that none matched.
IMeshBuffer* SMesh::getMeshBuffer(const video::SMaterial& material) const
{
	for (unsigned i = MeshBuffers.size(); i-- > 0;)
		if (MeshBuffers[i]->getMaterial() == material)
			return MeshBuffers[i];
	return nullptr;
}

void SMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
	for (unsigned i = 0; i < MeshBuffers.size(); ++i)
		MeshBuffers[i]->getMaterial().setFlag(flag, value);
}

void SMesh::recalculateBoundingBox()
{
	if (MeshBuffers.empty()) {
		BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	BoundingBox = MeshBuffers[0]->getBoundingBox();
	for (unsigned i = 1; i < MeshBuffers.size(); ++i) {
		const core::aabbox3df& box = MeshBuffers[i]->getBoundingBox();
		// Two opposite corners are enough to enclose the whole box.
		BoundingBox.addInternalPoint(box.MaxCorner);
		BoundingBox.addInternalPoint(box.MinCorner);
	}
}

} // namespace scene
} // namespace engine
