#pragma once
// Animator type codes and their names in scene files.

namespace engine
{
namespace scene
{

enum ESCENE_NODE_ANIMATOR_TYPE
{
	ESNAT_FLY_CIRCLE = 0,
	ESNAT_FLY_STRAIGHT,
	ESNAT_FOLLOW_SPLINE,
	ESNAT_ROTATION,
	ESNAT_TEXTURE,
	ESNAT_DELETION,
	ESNAT_COLLISION_RESPONSE,
	ESNAT_CAMERA_FPS,
	ESNAT_CAMERA_MAYA,
	ESNAT_COUNT,
	ESNAT_UNKNOWN = 10
};

//! Names by type number, closed by a null entry.
inline const char* const SceneNodeAnimatorTypeNames[] = {"flyCircle",  "flyStraight", "followSpline",      "rotation",
                                                         "texture",    "deletion",    "collisionResponse", "cameraFPS",
                                                         "cameraMaya", nullptr};

} // namespace scene
} // namespace engine
