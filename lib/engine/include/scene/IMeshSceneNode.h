#pragma once
// A node that draws a static mesh, with its own copies of the mesh buffers'
// materials or, in read-only mode, the buffers' own.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IMesh;

class IMeshSceneNode : public ISceneNode
{
public:
	IMeshSceneNode(int id, const core::vector3df& position, const core::quaternion& rotation,
	               const core::vector3df& scale)
	    : ISceneNode(id, position, rotation, scale)
	{
	}

	//! Null is ignored; the node holds one reference on its mesh.
	virtual void setMesh(IMesh* mesh) = 0;
	virtual IMesh* getMesh() = 0;
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace scene
} // namespace engine
