/*
 * Creates animators from a type or a type name, with fixed default settings, and attaches them to
 * a target node if one is given. Most kinds are delegated to the scene manager, but the two camera
 * animators are built here because they need the cursor control. The name functions rely on a
 * table indexed by the enum value, so the table and the enum must keep the same order.
 */
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"

#include <cstring>

#include "ICursorControl.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace scene
{

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(ISceneManager* manager,
                                                                   gui::ICursorControl* cursorControl)
    : Manager(manager), CursorControl(cursorControl)
{
	// The cursor control may be null and is held by reference count until the destructor. Manager
	// is stored without a reference, so it must outlive its use here.
	if (CursorControl)
		CursorControl->grab();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory()
{
	if (CursorControl)
		CursorControl->drop();
}

// Unhandled types give null and leave the target untouched. The animator is returned without a
// drop even after being attached, so the reference from its creation passes to the caller.
ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
                                                                              ISceneNode* target)
{
	const core::vector3df origin(0.0f, 0.0f, 0.0f);
	ISceneNodeAnimator* animator = nullptr;
	switch (type) {
	case ESNAT_FLY_CIRCLE:
		animator = Manager->createFlyCircleAnimator(origin, 10.0f, 0.001f, core::vector3df(0.0f, 1.0f, 0.0f));
		break;
	case ESNAT_FLY_STRAIGHT:
		animator = Manager->createFlyStraightAnimator(origin, core::vector3df(100.0f, 100.0f, 100.0f), 10000, true);
		break;
	case ESNAT_FOLLOW_SPLINE: {
		// The spline gets two points, the origin and (10, 5, 10), to have a path to follow.
		core::array<core::vector3df> points;
		points.push_back(origin);
		points.push_back(core::vector3df(10.0f, 5.0f, 10.0f));
		animator = Manager->createFollowSplineAnimator(0, points, 1.0f, 0.5f);
		break;
	}
	case ESNAT_ROTATION: animator = Manager->createRotationAnimator(core::vector3df(0.3f, 0.0f, 0.0f)); break;
	// The texture list starts empty; 250 is the time per frame in milliseconds.
	case ESNAT_TEXTURE: animator = Manager->createTextureAnimator(core::array<video::ITexture*>(), 250, true); break;
	case ESNAT_DELETION: animator = Manager->createDeleteAnimator(5000); break;
	case ESNAT_COLLISION_RESPONSE:
		// No collision world is given, and the target is passed in as the node to move, in
		// addition to being the node the animator is attached to below.
		animator = Manager->createCollisionResponseAnimator(nullptr, target, core::vector3df(30.0f, 60.0f, 30.0f),
		                                                    core::vector3df(0.0f, -100.0f, 0.0f), origin, 0.0005f);
		break;
	case ESNAT_CAMERA_FPS:
		animator = new CSceneNodeAnimatorCameraFPS(CursorControl, 100.0f, 500.0f, 0.0f, nullptr, 0, false);
		break;
	case ESNAT_CAMERA_MAYA:
		animator = new CSceneNodeAnimatorCameraMaya(CursorControl, -1500.0f, 200.0f, 1500.0f);
		break;
	default: break;
	}
	if (animator && target)
		target->addAnimator(animator);
	return animator;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const char* typeName, ISceneNode* target)
{
	ESCENE_NODE_ANIMATOR_TYPE type = ESNAT_UNKNOWN;
	// A null name skips the loop and stays ESNAT_UNKNOWN, for which the overload above returns
	// null. The comparison is exact, including case.
	for (unsigned i = 0; typeName && i < ESNAT_COUNT; ++i)
		if (std::strcmp(typeName, SceneNodeAnimatorTypeNames[i]) == 0) {
			type = static_cast<ESCENE_NODE_ANIMATOR_TYPE>(i);
			break;
		}
	return createSceneNodeAnimator(type, target);
}

ESCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(unsigned index) const
{
	// Here the index is the enum value itself, so counting up from 0 to ESNAT_COUNT - 1 lists the
	// types.
	return index < ESNAT_COUNT ? static_cast<ESCENE_NODE_ANIMATOR_TYPE>(index) : ESNAT_UNKNOWN;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(unsigned index) const
{
	return index < ESNAT_COUNT ? SceneNodeAnimatorTypeNames[index] : nullptr;
}

const char*
CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const
{
	// A negative type turns into a very large unsigned number, fails the range check and gives
	// null.
	return getCreateableSceneNodeAnimatorTypeName(static_cast<unsigned>(type));
}

} // namespace scene
} // namespace engine
