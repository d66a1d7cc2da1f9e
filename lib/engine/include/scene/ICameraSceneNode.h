#pragma once
// A camera: a node with a look-at target, an up vector and projection
// settings. While it is the scene manager's active camera it rebuilds its
// view matrix and frustum each frame and hands view and projection to the
// driver in the camera pass. Events reach it through the scene manager and
// are offered to its animators.
#include "IEventReceiver.h"
#include "scene/ISceneNode.h"
#include "scene/SViewFrustum.h"

namespace engine
{
namespace scene
{

class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
	ICameraSceneNode(int id, const core::vector3df& position, const core::quaternion& rotation,
	                 const core::vector3df& scale)
	    : ISceneNode(id, position, rotation, scale), IsOrthogonal(false)
	{
	}

	//! Stores the projection and whether it is orthogonal.
	virtual void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) = 0;
	virtual const core::matrix4& getProjectionMatrix() const = 0;
	virtual const core::matrix4& getViewMatrix() const = 0;
	//! Offered to the animators in order while input is enabled.
	bool OnEvent(const SEvent& event) override = 0;
	virtual void setTarget(const core::vector3df& target) = 0;
	virtual const core::vector3df& getTarget() const = 0;
	//! The node a tracking camera looks at; null for other cameras.
	virtual const ISceneNode* getTargetNode() const { return nullptr; }
	virtual ISceneNode* getTargetNode() { return nullptr; }
	virtual void setUpVector(const core::vector3df& up) = 0;
	virtual const core::vector3df& getUpVector() const = 0;
	virtual float getNearValue() const = 0;
	virtual float getFarValue() const = 0;
	virtual float getAspectRatio() const = 0;
	//! Vertical angle in radians; for an orthogonal camera the half height.
	virtual float getFOV() const = 0;
	// Each setter rebuilds the projection.
	virtual void setNearValue(float zn) = 0;
	virtual void setFarValue(float zf) = 0;
	virtual void setAspectRatio(float aspect) = 0;
	virtual void setFOV(float fovy) = 0;
	virtual const SViewFrustum* getViewFrustum() const = 0;
	virtual void setInputReceiverEnabled(bool enabled) = 0;
	virtual bool isInputReceiverEnabled() const = 0;
	virtual bool isOrthogonal() const { return IsOrthogonal; }
	//! The half height of an orthogonal view, kept in the field of view.
	virtual void setMAG(float magnitude) = 0;
	virtual void recalculateProjectionMatrix() = 0;

protected:
	bool IsOrthogonal;
};

} // namespace scene
} // namespace engine
