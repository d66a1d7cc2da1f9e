#pragma once
// Turns a node: every frame the rotation step, scaled by the milliseconds
// since the last frame over ten, is added to each component of the node's
// rotation (the sum is not normalised).
#include "core/quaternion.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace scene
{

class CSceneNodeAnimatorRotation : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorRotation(unsigned time, const core::quaternion& rotation);

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "Rotation".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }

private:
	core::quaternion Rotation;
	unsigned LastTime;
};

} // namespace scene
} // namespace engine
