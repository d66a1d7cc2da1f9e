/*
 * Orbits a camera around a target, with drags that zoom, pan or rotate. OnEvent records button
 * flags and the pointer; animateNode derives the gesture from them. While a drag lasts, its offset
 * is added to a stored base value for display only, and when it ends the result becomes the new
 * base. The camera pose is then rebuilt from zoom, angles and target.
 */
#include "scene/CSceneNodeAnimatorCameraMaya.h"

#include "ICursorControl.h"
#include "scene/ICameraSceneNode.h"
#include "scene/SViewFrustum.h"

namespace engine
{
namespace scene
{

CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursorControl, float rotateSpeed,
                                                           float zoomSpeed, float translateSpeed)
    : CursorControl(cursorControl),
      MouseKeys{false, false, false},
      ZoomSpeed(zoomSpeed),
      RotateSpeed(rotateSpeed),
      TranslateSpeed(translateSpeed),
      Zooming(false),
      Rotating(false),
      Translating(false),
      RotateStart(0.0f, 0.0f),
      ZoomStart(0.0f, 0.0f),
      TranslateStart(0.0f, 0.0f),
      CurrentZoom(70.0f),
      RotX(0.0f),
      RotY(0.0f),
      OldCamera(nullptr),
      MousePos(0.5f, 0.5f)
{
	if (CursorControl) {
		CursorControl->grab();
		MousePos = CursorControl->getRelativePosition();
	}
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya()
{
	if (CursorControl)
		CursorControl->drop();
}

bool CSceneNodeAnimatorCameraMaya::OnEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	// Codes 0 to 2 set a flag and 3 to 5 clear the same one. The indexes are not in code order:
	// codes 1 and 4 use index 2, codes 2 and 5 use index 1. animateNode depends on this mapping.
	switch (event.MouseInput.Event) {
	case 0: MouseKeys[0] = true; break;
	case 1: MouseKeys[2] = true; break;
	case 2: MouseKeys[1] = true; break;
	case 3: MouseKeys[0] = false; break;
	case 4: MouseKeys[2] = false; break;
	case 5: MouseKeys[1] = false; break;
	case 6:
		// Without a cursor control the event's own position, as the first-person animator maps it.
		MousePos = CursorControl ? CursorControl->getRelativePosition()
		                         : core::position2d<float>((event.MouseInput.X - 320) / 640.0f + 0.5f,
		                                                   (event.MouseInput.Y - 240) / 480.0f + 0.5f);
		break;
	case 7:
	case 8: return false;
	default: break;
	}
	return true;
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, unsigned timeMs)
{
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);
	// A different camera supplies a new pan base, while zoom and angles carry over.
	if (OldCamera != camera) {
		OldTarget = camera->getTarget();
		OldCamera = camera;
	}
	Target = camera->getTarget();
	float nRotX = RotX;
	float nRotY = RotY;
	float nZoom = CurrentZoom;

	// Handled before pan and rotate, because both test Zooming. The first pass only stores the
	// start point. With CurrentZoom 70, ZoomSpeed 100 and a move from 0.5 to 0.4, the distance
	// shown is 80.
	if ((MouseKeys[0] && MouseKeys[2]) || MouseKeys[1]) {
		if (!Zooming) {
			ZoomStart = MousePos;
			Zooming = true;
			nZoom = CurrentZoom;
		} else {
			nZoom = CurrentZoom + (ZoomStart.X - MousePos.X) * ZoomSpeed;
			if (nZoom < 0.1f)
				nZoom = 0.1f;
		}
	} else if (Zooming) {
		// The drag has ended, so its distance is committed; a negative result restores the old
		// one.
		const float old = CurrentZoom;
		CurrentZoom = CurrentZoom + (ZoomStart.X - MousePos.X) * ZoomSpeed;
		if (CurrentZoom < 0.0f)
			CurrentZoom = old;
		nZoom = CurrentZoom;
		Zooming = false;
	}

	const core::vector3df up = camera->getUpVector();
	// Pos still holds the result of the previous call, so the pan axes follow the view the user
	// last saw.
	core::vector3df tX = (Pos - Target).crossProduct(up);
	tX.normalize();
	core::vector3df farLeftDown, farRightDown;
	const SViewFrustum* frustum = camera->getViewFrustum();
	frustum->planes[SViewFrustum::VF_FAR_PLANE].getIntersectionWithPlanes(
	    frustum->planes[SViewFrustum::VF_BOTTOM_PLANE], frustum->planes[SViewFrustum::VF_LEFT_PLANE], farLeftDown);
	frustum->planes[SViewFrustum::VF_FAR_PLANE].getIntersectionWithPlanes(
	    frustum->planes[SViewFrustum::VF_BOTTOM_PLANE], frustum->planes[SViewFrustum::VF_RIGHT_PLANE], farRightDown);
	// Reversing this line when up no longer points upward flips the sign of tY.
	const core::vector3df d = up.Y > 0.0f ? Pos - Target : Target - Pos;
	core::vector3df tY = (farLeftDown - farRightDown).crossProduct(d);
	tY.normalize();

	core::vector3df translate = OldTarget;
	// If flag 0 joins flag 2 during a pan, Zooming is already set, so the branch below commits the
	// pan.
	if (MouseKeys[2] && !Zooming) {
		if (!Translating) {
			TranslateStart = MousePos;
			Translating = true;
		} else
			translate = OldTarget + tX * (TranslateStart.X - MousePos.X) * TranslateSpeed +
			            tY * (TranslateStart.Y - MousePos.Y) * TranslateSpeed;
	} else if (Translating) {
		translate = OldTarget + tX * (TranslateStart.X - MousePos.X) * TranslateSpeed +
		            tY * (TranslateStart.Y - MousePos.Y) * TranslateSpeed;
		OldTarget = translate;
		Translating = false;
	}

	// Works like the pan: from 0.5 to 0.25 at RotateSpeed 200 adds 50 to RotX.
	if (MouseKeys[0] && !Zooming) {
		if (!Rotating) {
			RotateStart = MousePos;
			Rotating = true;
			nRotX = RotX;
			nRotY = RotY;
		} else {
			nRotX = RotX + (RotateStart.X - MousePos.X) * RotateSpeed;
			nRotY = RotY + (RotateStart.Y - MousePos.Y) * RotateSpeed;
		}
	} else if (Rotating) {
		RotX = RotX + (RotateStart.X - MousePos.X) * RotateSpeed;
		RotY = RotY + (RotateStart.Y - MousePos.Y) * RotateSpeed;
		nRotX = RotX;
		nRotY = RotY;
		Rotating = false;
	}

	Target = translate;
	// Starts at distance nZoom along X, then tilts, then turns about the vertical through Target;
	// the tilt must come first because it works in the XY plane.
	Pos.set(nZoom + Target.X, Target.Y, Target.Z);
	Pos.rotateXYBy(nRotY, Target);
	Pos.rotateXZBy(nRotX, Target);
	core::vector3df upVector(0.0f, 1.0f, 0.0f);
	// The negated tilt plus the extra half turn keeps the up vector at right angles to the view
	// line.
	upVector.rotateXYBy(-nRotY);
	upVector.rotateXZBy(nRotX + 180.0f);

	camera->setPosition(Pos);
	camera->setTarget(Target);
	camera->setUpVector(upVector);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraMaya::createClone()
{
	// Only the speeds are passed on; a clone starts with zero angles and zoom 70.
	return new CSceneNodeAnimatorCameraMaya(CursorControl, RotateSpeed, ZoomSpeed, TranslateSpeed);
}

} // namespace scene
} // namespace engine
