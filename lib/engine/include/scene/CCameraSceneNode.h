#pragma once
// The scene's camera. Projection settings rebuild the projection at once;
// view matrix and frustum are rebuilt at every registration (once per frame
// for the active camera). The camera pass hands both matrices to the driver.
#include "scene/ICameraSceneNode.h"

namespace engine
{
namespace scene
{

class CCameraSceneNode : public ICameraSceneNode
{
public:
	CCameraSceneNode(int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	                 const core::vector3df& lookat = core::vector3df(0, 0, 100));

	void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal = false) override;
	const core::matrix4& getProjectionMatrix() const override;
	const core::matrix4& getViewMatrix() const override;
	bool OnEvent(const SEvent& event) override;
	void setTarget(const core::vector3df& target) override { Target = target; }
	const core::vector3df& getTarget() const override { return Target; }
	void setUpVector(const core::vector3df& up) override { UpVector = up; }
	const core::vector3df& getUpVector() const override { return UpVector; }
	float getNearValue() const override { return ZNear; }
	float getFarValue() const override { return ZFar; }
	float getAspectRatio() const override { return Aspect; }
	float getFOV() const override { return Fovy; }
	void setNearValue(float zn) override;
	void setFarValue(float zf) override;
	void setAspectRatio(float aspect) override;
	void setFOV(float fovy) override;
	const SViewFrustum* getViewFrustum() const override { return &ViewArea; }
	void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
	bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }
	void setMAG(float magnitude) override;
	void recalculateProjectionMatrix() override;

	//! Builds view and frustum; the active camera registers for the camera pass.
	void OnRegisterSceneNode() override;
	//! Hands projection and view to the driver.
	void render(void* data) override;
	//! The frustum's box.
	const core::aabbox3df& getBoundingBox() const override { return ViewArea.getBoundingBox(); }
	ESCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
	//! After the node's: "Target", "UpVector", "Fovy", "Aspect", "ZNear", "ZFar".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! The aspect is not read: it follows the render target.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! The aspect follows the new manager's render target.
	void onChangedSceneManager() override;

	//! The frustum's position and planes from the current matrices.
	void recalculateViewArea();

protected:
	//! Width over height of the render target; the 800 x 480 screen's without one.
	float renderTargetAspect() const;

	core::vector3df Target;
	core::vector3df UpVector;
	float Fovy;
	float Aspect;
	float ZNear;
	float ZFar;
	SViewFrustum ViewArea;
	bool InputReceiverEnabled;
};

} // namespace scene
} // namespace engine
