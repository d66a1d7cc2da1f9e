#pragma once
// Draws an animated mesh frame by frame. The frame follows the scene time
// given to OnAnimate against a begin time taken from the engine timer when
// the loop or the frame was set. Registration and drawing by transparency as
// for the static mesh node, always with the node's own materials.
//
// Joints, MD2 animations, MD3 tags and transitions act only on skinned, MD2
// and MD3 meshes, which no loader of this engine makes; on other meshes they
// answer false, null or 0.
#include "core/array.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode
{
public:
	CAnimatedMeshSceneNode(IAnimatedMesh* mesh, int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	                       const core::quaternion& rotation = core::quaternion(),
	                       const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CAnimatedMeshSceneNode() override;

	void setCurrentFrame(float frame) override;
	bool setFrameLoop(int begin, int end) override;
	void setAnimationSpeed(float framesPerSecond) override;
	//! Refused without stencil support or when the node has a shadow already.
	IShadowVolumeSceneNode* addShadowVolumeSceneNode(IMesh* shadowMesh = nullptr, int id = -1, bool zfailmethod = true,
	                                                 float infinity = 10000.0f) override;
	ISceneNode* getJointNode(const char* jointName) override;
	ISceneNode* getJointNode(unsigned jointID) override;
	unsigned getJointCount() const override;
	ISceneNode* getMS3DJointNode(const char* jointName) override;
	ISceneNode* getXJointNode(const char* jointName) override;
	bool setMD2Animation(EMD2_ANIMATION_TYPE anim) override;
	bool setMD2Animation(const char* animationName) override;
	float getFrameNr() const override { return CurrentFrameNr; }
	int getStartFrame() const override { return StartFrame; }
	int getEndFrame() const override { return EndFrame; }
	void setLoopMode(bool playAnimationLooped) override { Looping = playAnimationLooped; }
	void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) override;
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	//! Null is ignored; materials from frame 0, the loop over every frame.
	void setMesh(IAnimatedMesh* mesh) override;
	IAnimatedMesh* getMesh() override { return Mesh; }
	const core::matrix4* getMD3TagTransformation(const core::stringc& tagname) override;
	void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) override;
	void setTransitionTime(float time) override;
	void animateJoints(bool calculateAbsolutePositions = true) override;
	void setRenderFromIdentity(bool on) override { RenderFromIdentity = on; }

	void OnRegisterSceneNode() override;
	//! The frame of the time, the box of that frame, then the node default.
	void OnAnimate(unsigned timeMs) override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial* getMaterial(unsigned index) override;
	unsigned getMaterialCount() const override { return Materials.size(); }
	//! Also lets go of the shadow when it is the child removed.
	bool removeChild(ISceneNode* child) override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
	//! After the node's: "Mesh", "Looping", "ReadOnlyMaterials", "FramesPerSecond".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! "FramesPerSecond" is stored as it stands in the speed field (frames per ms).
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ISceneNode* clone() override;

	//! The frame for the time; a non-looping animation at its end tells the callback.
	float buildFrameNr(unsigned timeMs);
	void beginTransition();

private:
	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	IAnimatedMesh* Mesh;
	unsigned BeginFrameTime;
	int StartFrame;
	int EndFrame;
	//! Frames per millisecond.
	float FramesPerSecond;
	float CurrentFrameNr;
	E_JOINT_UPDATE_ON_RENDER JointMode;
	unsigned TransitionTime;
	float Transiting;
	float TransitingBlend;
	bool Looping;
	bool ReadOnlyMaterials;
	IAnimationEndCallBack* LoopCallBack;
	IShadowVolumeSceneNode* Shadow;
	unsigned PassCount;
	core::array<ISceneNode*> JointChildSceneNodes;
	bool RenderFromIdentity;
};

} // namespace scene
} // namespace engine
