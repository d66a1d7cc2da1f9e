#pragma once
// Stencil shadow volumes cast by a mesh for the shadow-casting dynamic lights
// near its parent; the parent (an animated mesh node) updates it once a frame.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IMesh;

class IShadowVolumeSceneNode : public ISceneNode
{
public:
	IShadowVolumeSceneNode(ISceneNode* parent, ISceneManager* manager, int id) : ISceneNode(parent, manager, id) {}

	virtual void setShadowMesh(const IMesh* mesh) = 0;
	//! Rebuilds the volumes for the lights of this frame.
	virtual void updateShadowVolumes() = 0;
};

} // namespace scene
} // namespace engine
