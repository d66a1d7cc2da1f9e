/*
 * Holds a list of meshes, one per animation frame, with a reference to each. Buffer queries are
 * answered from the first frame, while material flags are set on all of them.
 */
#include "scene/SAnimatedMesh.h"

namespace engine
{
namespace scene
{

SAnimatedMesh::SAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) : Type(type)
{
	addMesh(mesh);
	recalculateBoundingBox();
}

SAnimatedMesh::~SAnimatedMesh()
{
	for (unsigned i = 0; i < Meshes.size(); ++i)
		Meshes[i]->drop();
}

// Does not touch the bounding box; call recalculateBoundingBox after adding frames. A null mesh is
// ignored, so the list holds no null entries.
void SAnimatedMesh::addMesh(IMesh* mesh)
{
	if (!mesh)
		return;
	mesh->grab();
	Meshes.push_back(mesh);
}

void SAnimatedMesh::recalculateBoundingBox()
{
	// With no frames, the box stays at this single point at the origin.
	BoundingBox.reset(0.0f, 0.0f, 0.0f);
	if (Meshes.empty())
		return;
	BoundingBox = Meshes[0]->getBoundingBox();
	for (unsigned i = 1; i < Meshes.size(); ++i)
		BoundingBox.addInternalBox(Meshes[i]->getBoundingBox());
}

// Only frame picks the mesh; the detail level and loop range have no effect.
IMesh* SAnimatedMesh::getMesh(int frame, int detailLevel, int startFrameLoop, int endFrameLoop)
{
	// A frame outside the list answers null rather than reading past it.
	if (frame < 0 || static_cast<unsigned>(frame) >= Meshes.size())
		return nullptr;
	return Meshes[static_cast<unsigned>(frame)];
}

unsigned SAnimatedMesh::getMeshBufferCount() const { return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount(); }

IMeshBuffer* SAnimatedMesh::getMeshBuffer(unsigned index) const
{
	return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(index);
}

IMeshBuffer* SAnimatedMesh::getMeshBuffer(const video::SMaterial& material) const
{
	return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(material);
}

void SAnimatedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
	for (unsigned i = 0; i < Meshes.size(); ++i)
		Meshes[i]->setMaterialFlag(flag, value);
}

} // namespace scene
} // namespace engine
