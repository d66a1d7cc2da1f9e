#pragma once
// A stencil shadow volume cast by a mesh.
// PENDING(scene): the shadow volume node itself comes with the stencil shadows.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IMesh;

class IShadowVolumeSceneNode : public ISceneNode
{
public:
	IShadowVolumeSceneNode(ISceneNode* parent, ISceneManager* manager, int id)
		: ISceneNode(parent, manager, id)
	{
	}

	virtual void setShadowMesh(const IMesh* mesh) = 0;
	//! Rebuilds the volumes for the lights of this frame.
	virtual void updateShadowVolumes() = 0;
};

} // namespace scene
} // namespace engine
