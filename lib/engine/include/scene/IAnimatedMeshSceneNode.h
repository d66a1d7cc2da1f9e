#pragma once
// A node that draws an animated mesh frame by frame from a frame loop played
// at a given speed, optionally looping, with a callback at the end.
#include "IReferenceCounted.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IMesh;
class IShadowVolumeSceneNode;

//! Told when a non-looping animation reaches its last frame (every frame it
//! stays there). The node holds one reference.
class IAnimationEndCallBack : public virtual IReferenceCounted
{
public:
	virtual void OnAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

//! Animations of MD2 meshes; no mesh of that kind is made in this engine.
enum EMD2_ANIMATION_TYPE
{
	EMAT_STAND = 0
};

//! How joints are animated; only skinned meshes have joints.
enum E_JOINT_UPDATE_ON_RENDER
{
	EJUOR_NONE = 0,
	EJUOR_READ,
	EJUOR_CONTROL
};

class IAnimatedMeshSceneNode : public ISceneNode
{
public:
	IAnimatedMeshSceneNode(int id, const core::vector3df& position, const core::quaternion& rotation,
	                       const core::vector3df& scale)
	    : ISceneNode(id, position, rotation, scale)
	{
	}

	//! Clamped to the frame loop.
	virtual void setCurrentFrame(float frame) = 0;
	//! Plays the frames between begin and end (in either order), clamped to the mesh.
	virtual bool setFrameLoop(int begin, int end) = 0;
	//! Frames per second.
	virtual void setAnimationSpeed(float framesPerSecond) = 0;
	virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(IMesh* shadowMesh = nullptr, int id = -1,
	                                                         bool zfailmethod = true, float infinity = 10000.0f) = 0;
	virtual ISceneNode* getJointNode(const char* jointName) = 0;
	virtual ISceneNode* getJointNode(unsigned jointID) = 0;
	virtual unsigned getJointCount() const = 0;
	virtual ISceneNode* getMS3DJointNode(const char* jointName) = 0;
	virtual ISceneNode* getXJointNode(const char* jointName) = 0;
	virtual bool setMD2Animation(EMD2_ANIMATION_TYPE anim) = 0;
	virtual bool setMD2Animation(const char* animationName) = 0;
	virtual float getFrameNr() const = 0;
	virtual int getStartFrame() const = 0;
	virtual int getEndFrame() const = 0;
	virtual void setLoopMode(bool playAnimationLooped) = 0;
	virtual void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) = 0;
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
	virtual void setMesh(IAnimatedMesh* mesh) = 0;
	virtual IAnimatedMesh* getMesh() = 0;
	virtual const core::matrix4* getMD3TagTransformation(const core::stringc& tagname) = 0;
	virtual void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) = 0;
	virtual void setTransitionTime(float time) = 0;
	virtual void animateJoints(bool calculateAbsolutePositions = true) = 0;
	virtual void setRenderFromIdentity(bool on) = 0;
};

} // namespace scene
} // namespace engine
