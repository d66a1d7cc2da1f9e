#pragma once
// A grouping node that keeps a transformation matrix of its own, set as a whole.
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IDummyTransformationSceneNode : public ISceneNode
{
public:
	explicit IDummyTransformationSceneNode(int id) : ISceneNode(id) {}

	virtual core::matrix4& getRelativeTransformationMatrix() = 0;
	//! Stores the matrix and takes position, rotation and scale from it.
	virtual void setRelativeTransformationMatrix(const core::matrix4& m) = 0;
};

} // namespace scene
} // namespace engine
