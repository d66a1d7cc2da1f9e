/*
 * Keeps a camera's projection and view matrices inside its view frustum and hands them to the
 * driver. The lens setters rebuild the projection at once, whereas the view matrix is rebuilt from
 * position, target and up vector each time a visible camera is registered. The frustum is then
 * derived from both, and render merely submits the stored matrices. Registration therefore has to
 * come before render for a moved camera to show its new view.
 */
#include "scene/CCameraSceneNode.h"

#include <cmath>

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNodeAnimator.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

// 72 degrees, and the 800 x 480 screen's aspect.
const float DEFAULT_FOVY = 1.2566371f;
const float DEFAULT_ASPECT = 1.6666666f;

} // namespace

CCameraSceneNode::CCameraSceneNode(int id, const core::vector3df& position, const core::vector3df& lookat)
    : ICameraSceneNode(id, position, core::quaternion(0.0f, 0.0f, 0.0f), core::vector3df(1.0f, 1.0f, 1.0f)),
      Target(lookat),
      UpVector(0.0f, 1.0f, 0.0f),
      Fovy(DEFAULT_FOVY),
      Aspect(DEFAULT_ASPECT),
      ZNear(1.0f),
      ZFar(3000.0f),
      InputReceiverEnabled(true)
{
	recalculateProjectionMatrix();
}

// The given matrix is stored as it is and lasts until the next recalculation: a later call such as
// setNearValue or setFOV overwrites it with one built from the fields.
void CCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
	IsOrthogonal = isOrthogonal;
	ViewArea.Matrices[video::ETS_PROJECTION] = projection;
	ViewArea.setTransformState(video::ETS_PROJECTION);
}

const core::matrix4& CCameraSceneNode::getProjectionMatrix() const { return ViewArea.Matrices[video::ETS_PROJECTION]; }

const core::matrix4& CCameraSceneNode::getViewMatrix() const { return ViewArea.Matrices[video::ETS_VIEW]; }

bool CCameraSceneNode::OnEvent(const SEvent& event)
{
	if (!InputReceiverEnabled)
		return false;
	// Animators are asked in list order, and the first one that handles the event ends the search,
	// so later ones do not see it.
	for (AnimatorList::ConstIterator it = Animators.begin(); it != Animators.end(); ++it)
		if ((*it)->isEventReceiverEnabled() && (*it)->OnEvent(event))
			return true;
	return false;
}

void CCameraSceneNode::setNearValue(float zn)
{
	ZNear = zn;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFarValue(float zf)
{
	ZFar = zf;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setAspectRatio(float aspect)
{
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::setFOV(float fovy)
{
	Fovy = fovy;
	recalculateProjectionMatrix();
}

// Fovy serves two purposes: an angle in perspective mode and half the view height in orthogonal
// mode. This setter does not switch the mode, so the magnitude is meaningful once IsOrthogonal is
// set.
void CCameraSceneNode::setMAG(float magnitude)
{
	Fovy = magnitude;
	recalculateProjectionMatrix();
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
	core::matrix4& projection = ViewArea.Matrices[video::ETS_PROJECTION];
	if (IsOrthogonal) {
		// A magnitude of 3 with an aspect of 2 gives a view 6 high and 12 wide. Neither Fovy nor
		// Aspect may be zero, as both sizes are divisors below.
		const float h = 2.0f * Fovy;
		const float w = h * Aspect;
		for (float& element : projection.M)
			element = 0.0f;
		projection.M[0] = 2.0f / w;
		projection.M[5] = 2.0f / h;
		// Depth maps to 0 at ZNear and 1 at ZFar: with 1 and 3000, z = 1 gives 1/2999 - 1/2999 = 0
		// and z = 3000 gives 2999/2999 = 1. The two distances must differ.
		projection.M[10] = 1.0f / (ZFar - ZNear);
		projection.M[14] = ZNear / (ZNear - ZFar);
		projection.M[15] = 1.0f;
		// The elements were written directly, so the matrix has to be told that it can no longer
		// be taken for an identity.
		projection.setIdentityHint(false);
	} else
		projection.buildProjectionMatrixPerspectiveFov(Fovy, Aspect, ZNear, ZFar);

	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver) {
		// The driver adjusts a freshly built matrix for the screen's orientation, so the
		// adjustment is not applied on top of an earlier one.
		driver->Orientation3DProjectionTransform(projection.M, driver->getOrientation3D());
		projection.setIdentityHint(false);
	}
	ViewArea.setTransformState(video::ETS_PROJECTION);
}

void CCameraSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;

	const core::vector3df position = getAbsolutePosition();
	core::vector3df direction = Target - position;
	direction.normalize();
	// A local copy is normalised and perhaps tilted, leaving UpVector as the caller set it.
	// Looking straight down gives a dot product of -1, hence the absolute value in the test, and
	// up becomes (0.5, 1, 0).
	core::vector3df up = UpVector;
	up.normalize();
	// Looking along the up vector: tilt the up vector so the view stays defined.
	if (core::equals(std::fabs(direction.dotProduct(up)), 1.0f))
		up.X += 0.5f;

	core::matrix4& view = ViewArea.Matrices[video::ETS_VIEW];
	view.buildCameraLookAtMatrix(position, Target, up);
	view.setIdentityHint(false);
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver)
		driver->Orientation3DViewTransform(view.M, driver->getOrientation3D());
	// The frustum is built from the combined view and projection matrix, so the new view has to be
	// announced before recalculateViewArea runs.
	ViewArea.setTransformState(video::ETS_VIEW);
	recalculateViewArea();

	// Other visible cameras still get a current view matrix and register their children, but do
	// not enter the camera pass.
	if (SceneManager && SceneManager->getActiveCamera() == this)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_CAMERA, nullptr, ESNRP_NODE_LAYER);

	ISceneNode::OnRegisterSceneNode();
}

void CCameraSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	driver->setTransform(video::ETS_PROJECTION, ViewArea.Matrices[video::ETS_PROJECTION]);
	driver->setTransform(video::ETS_VIEW, ViewArea.Matrices[video::ETS_VIEW]);
}

void CCameraSceneNode::recalculateViewArea()
{
	ViewArea.cameraPosition = getAbsolutePosition();
	ViewArea.setFrom(ViewArea.Matrices[SViewFrustum::EFM_VIEW_PROJECTION]);
}

float CCameraSceneNode::renderTargetAspect() const
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return DEFAULT_ASPECT;
	const core::dimension2d<int>& size = driver->getCurrentRenderTargetSize();
	// An empty render target keeps the screen's aspect rather than dividing by zero.
	if (size.Width <= 0 || size.Height <= 0)
		return DEFAULT_ASPECT;
	// Converting before the division keeps the fraction: 800 / 480 in integers would give 1
	// instead of 1.667.
	return static_cast<float>(size.Width) / static_cast<float>(size.Height);
}

void CCameraSceneNode::onChangedSceneManager()
{
	// The new manager may bring a driver with another render target, so an aspect set earlier is
	// replaced here.
	Aspect = renderTargetAspect();
	recalculateProjectionMatrix();
	recalculateViewArea();
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addVector3d("Target", Target);
	out->addVector3d("UpVector", UpVector);
	out->addFloat("Fovy", Fovy);
	out->addFloat("Aspect", Aspect);
	out->addFloat("ZNear", ZNear);
	out->addFloat("ZFar", ZFar);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	ISceneNode::deserializeAttributes(in, options);
	if (hasAttribute(in, "Target"))
		Target = in->getAttributeAsVector3d("Target");
	if (hasAttribute(in, "UpVector"))
		UpVector = in->getAttributeAsVector3d("UpVector");
	if (hasAttribute(in, "Fovy"))
		Fovy = in->getAttributeAsFloat("Fovy");
	if (hasAttribute(in, "ZNear"))
		ZNear = in->getAttributeAsFloat("ZNear");
	if (hasAttribute(in, "ZFar"))
		ZFar = in->getAttributeAsFloat("ZFar");
	// The aspect is taken from the current render target, not from the stored attribute. The
	// projection must follow it, and the frustum must follow the projection.
	Aspect = renderTargetAspect();
	recalculateProjectionMatrix();
	recalculateViewArea();
}

} // namespace scene
} // namespace engine
