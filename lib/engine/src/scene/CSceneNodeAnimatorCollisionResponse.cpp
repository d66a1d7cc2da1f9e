/*
 * Keeps a node from moving through a set of world triangles and applies gravity to it. Something
 * else moves the node; animateNode takes the change since LastPosition as the wanted motion, lets
 * the collision manager resolve it, and stores the corrected position for the next call. Movement
 * should therefore be applied before this animator runs.
 */
#include "scene/CSceneNodeAnimatorCollisionResponse.h"

#include "io/IAttributes.h"
#include "os/Timer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITriangleSelector.h"
#include "sceneAttributes.h"

namespace engine
{
namespace scene
{

// Gravity is kept per millisecond, and setNode sets the starting position and times.
CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    ISceneManager* scenemanager, ITriangleSelector* world, ISceneNode* object, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation, float slidingSpeed)
    : Radius(ellipsoidRadius),
      Gravity(gravityPerSecond * 0.001f),
      Translation(ellipsoidTranslation),
      World(world),
      Object(nullptr),
      SceneManager(scenemanager),
      LastTime(0),
      FallStartTime(0),
      SlidingSpeed(slidingSpeed),
      Falling(false),
      IsCamera(false),
      AnimateCameraTarget(true)
{
	if (World)
		World->grab();
	setNode(object);
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse()
{
	if (World)
		World->drop();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* newWorld)
{
	Falling = false;
	LastTime = FallStartTime = os::Timer::getTime();
	// Grabbing before dropping keeps the selector alive when the same one is passed again.
	if (newWorld)
		newWorld->grab();
	if (World)
		World->drop();
	World = newWorld;
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node)
{
	Object = node;
	if (Object) {
		// Taking the current position as baseline makes the first measured motion zero.
		LastPosition = Object->getPosition();
		IsCamera = Object->getType() == ESNT_CAMERA;
	}
	LastTime = FallStartTime = os::Timer::getTime();
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, unsigned timeMs)
{
	// A new node is only adopted in this call; collision starts with the next one.
	if (node != Object) {
		setNode(node);
		return;
	}
	if (!World || !Object || !SceneManager)
		return;
	ISceneCollisionManager* collision = SceneManager->getSceneCollisionManager();
	if (!collision)
		return;

	const unsigned diff = timeMs - LastTime;
	LastTime = timeMs;

	core::vector3df pos = Object->getPosition();
	const core::vector3df velocity = pos - LastPosition;
	// While falling the pull grows with the time since the fall started.
	const core::vector3df g = Falling ? Gravity * static_cast<float>((timeMs - FallStartTime) * diff) : Gravity;

	const core::vector3df force = velocity + g;
	// With gravity set, a resting node normally still runs the query, which is how it notices that
	// the ground is gone.
	if (!(core::iszero(force.X) && core::iszero(force.Y) && core::iszero(force.Z))) {
		core::triangle3df triangle = RefTriangle;
		bool falling = false;
		// The query works on the ellipsoid's centre, so Translation is subtracted here and added
		// back afterwards. It starts from LastPosition, so the whole path is tested, not just the
		// end point.
		pos = collision->getCollisionResultPosition(World, LastPosition - Translation, Radius, velocity, triangle,
		                                            falling, SlidingSpeed, g);
		pos += Translation;
		// FallStartTime is set only when a fall begins; resetting it on each call would stop the
		// pull from growing.
		if (falling) {
			if (!Falling)
				FallStartTime = timeMs;
			Falling = true;
		} else
			Falling = false;
		Object->setPosition(pos);
	}

	// If the node moved from 0 to 5 but was stopped at 3, the correction is -2, and shifting the
	// target by it keeps the view direction.
	if (AnimateCameraTarget && IsCamera) {
		// The correction the collision applied moves the target along.
		const core::vector3df correction = Object->getPosition() - LastPosition - velocity;
		ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(Object);
		camera->setTarget(camera->getTarget() + correction);
	}
	LastPosition = Object->getPosition();
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
                                                              io::SAttributeReadWriteOptions* options) const
{
	out->addVector3d("Radius", Radius);
	// Written per millisecond and read back unscaled, unlike the constructor argument.
	out->addVector3d("Gravity", Gravity);
	out->addVector3d("Translation", Translation);
	out->addBool("AnimateCameraTarget", AnimateCameraTarget);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
                                                                io::SAttributeReadWriteOptions* options)
{
	if (hasAttribute(in, "Radius"))
		Radius = in->getAttributeAsVector3d("Radius");
	if (hasAttribute(in, "Gravity"))
		Gravity = in->getAttributeAsVector3d("Gravity");
	if (hasAttribute(in, "Translation"))
		Translation = in->getAttributeAsVector3d("Translation");
	if (hasAttribute(in, "AnimateCameraTarget"))
		AnimateCameraTarget = in->getAttributeAsBool("AnimateCameraTarget");
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::createClone()
{
	// Converts Gravity back to per second, as the constructor expects.
	return new CSceneNodeAnimatorCollisionResponse(SceneManager, World, Object, Radius, Gravity * 1000.0f, Translation,
	                                               SlidingSpeed);
}

} // namespace scene
} // namespace engine
