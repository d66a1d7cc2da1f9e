#pragma once
// Keeps a node from passing through the world: each frame the node's move
// since the last frame, then gravity, slides an ellipsoid through the world
// selector's triangles and the node goes where it ends. Holds one reference on
// the world; the node is not grabbed (the node holds the animator).
#include "core/triangle3d.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace scene
{

class ISceneManager;
class ITriangleSelector;

class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorCollisionResponse(ISceneManager* scenemanager, ITriangleSelector* world, ISceneNode* object,
	                                    const core::vector3df& ellipsoidRadius, const core::vector3df& gravityPerSecond,
	                                    const core::vector3df& ellipsoidTranslation, float slidingSpeed);
	~CSceneNodeAnimatorCollisionResponse() override;

	bool isFalling() const { return Falling; }
	void setEllipsoidRadius(const core::vector3df& radius) { Radius = radius; }
	core::vector3df getEllipsoidRadius() const { return Radius; }
	//! Per millisecond.
	void setGravity(const core::vector3df& gravity) { Gravity = gravity; }
	core::vector3df getGravity() const { return Gravity; }
	void setEllipsoidTranslation(const core::vector3df& translation) { Translation = translation; }
	core::vector3df getEllipsoidTranslation() const { return Translation; }
	//! Null allowed; resets the time base and the fall.
	void setWorld(ITriangleSelector* newWorld);
	ITriangleSelector* getWorld() const { return World; }
	//! Records the node's state; the next frame starts from it.
	void setNode(ISceneNode* node);

	void animateNode(ISceneNode* node, unsigned timeMs) override;
	//! "Radius", "Gravity" (per millisecond), "Translation", "AnimateCameraTarget".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNodeAnimator* createClone() override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }

private:
	core::vector3df LastPosition;
	core::vector3df Radius;
	core::vector3df Gravity;
	core::vector3df Translation;
	ITriangleSelector* World;
	ISceneNode* Object;
	ISceneManager* SceneManager;
	unsigned LastTime;
	unsigned FallStartTime;
	float SlidingSpeed;
	bool Falling;
	bool IsCamera;
	bool AnimateCameraTarget;
	core::triangle3df RefTriangle;
};

} // namespace scene
} // namespace engine
