#pragma once
// A grouping node with a transformation matrix of its own. The matrix is
// written only by setRelativeTransformationMatrix, which also sets the node's
// position, rotation and scale from it; the ordinary setters leave it alone.
#include "scene/IDummyTransformationSceneNode.h"

namespace engine
{
namespace scene
{

class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
	explicit CDummyTransformationSceneNode(int id = -1);

	core::matrix4& getRelativeTransformationMatrix() override { return RelativeTransformationMatrix; }
	void setRelativeTransformationMatrix(const core::matrix4& m) override;

	void render(void* data) override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
	ISceneNode* clone() override;

private:
	core::matrix4 RelativeTransformationMatrix;
	core::aabbox3df Box;
};

} // namespace scene
} // namespace engine
