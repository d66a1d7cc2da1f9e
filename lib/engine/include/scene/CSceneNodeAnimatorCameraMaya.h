#pragma once
// Orbit control of a camera node with the pointer's buttons: the first button
// rotates around the target, the third pans, the second (or the first and
// third together) zooms. Acts only on camera nodes ('cam_'). Holds a
// reference on its cursor control, which may be absent; then pointer
// positions come from the events, mapped over a 640 x 480 area.
#include "core/position2d.h"
#include "core/vector3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class ICameraSceneNode;

class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, float rotateSpeed = -1500.0f,
	                             float zoomSpeed = 200.0f, float translateSpeed = 1500.0f);
	~CSceneNodeAnimatorCameraMaya() override;

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	bool OnEvent(const SEvent& event) override;
	bool isEventReceiverEnabled() const override { return true; }
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }

	float getMoveSpeed() const { return TranslateSpeed; }
	void setMoveSpeed(float speed) { TranslateSpeed = speed; }
	float getRotateSpeed() const { return RotateSpeed; }
	void setRotateSpeed(float speed) { RotateSpeed = speed; }
	float getZoomSpeed() const { return ZoomSpeed; }
	void setZoomSpeed(float speed) { ZoomSpeed = speed; }
	float getCurrentZoom() const { return CurrentZoom; }

private:
	gui::ICursorControl* CursorControl;
	bool MouseKeys[3];
	float ZoomSpeed;
	float RotateSpeed;
	float TranslateSpeed;
	bool Zooming;
	bool Rotating;
	bool Translating;
	core::position2d<float> RotateStart;
	core::position2d<float> ZoomStart;
	core::position2d<float> TranslateStart;
	float CurrentZoom;
	float RotX;
	float RotY;
	core::vector3df Pos;
	core::vector3df Target;
	core::vector3df OldTarget;
	const ICameraSceneNode* OldCamera;
	core::position2d<float> MousePos;
};

} // namespace scene
} // namespace engine
