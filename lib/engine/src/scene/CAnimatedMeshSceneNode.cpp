/*
 * Plays the frames of a mesh over time and draws the current one. setMesh() takes over a mesh with
 * its materials and full frame range, OnAnimate() turns the scene time into CurrentFrameNr through
 * buildFrameNr(), and render() draws that frame in the passes OnRegisterSceneNode() asked for.
 * BeginFrameTime anchors the playback: the frame is computed from the time elapsed since then, so
 * jumping to a frame means moving that anchor.
 */
#include "scene/CAnimatedMeshSceneNode.h"

#include <cmath>

#include "io/IAttributes.h"
#include "meshNodeDrawing.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshCache.h"
#include "scene/ISceneManager.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "scene/IShadowVolumeSceneNode.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"
#include "heldReference.h"

namespace engine
{
namespace scene
{

// FramesPerSecond holds frames per millisecond, so 0.025 plays 25 frames a second. It must be set
// before the body runs, since setMesh() reaches setCurrentFrame(), which divides by it.
CAnimatedMeshSceneNode::CAnimatedMeshSceneNode(IAnimatedMesh* mesh, int id, const core::vector3df& position,
                                               const core::quaternion& rotation, const core::vector3df& scale)
    : IAnimatedMeshSceneNode(id, position, rotation, scale),
      Mesh(nullptr),
      BeginFrameTime(os::Timer::getTime()),
      StartFrame(0),
      EndFrame(0),
      FramesPerSecond(0.025f),
      CurrentFrameNr(0.0f),
      JointMode(EJUOR_NONE),
      TransitionTime(0),
      Transiting(0.0f),
      TransitingBlend(0.0f),
      Looping(true),
      ReadOnlyMaterials(false),
      LoopCallBack(nullptr),
      Shadow(nullptr),
      PassCount(0),
      RenderFromIdentity(false)
{
	setMesh(mesh);
}

CAnimatedMeshSceneNode::~CAnimatedMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
	if (Shadow)
		Shadow->drop();
	if (LoopCallBack)
		LoopCallBack->drop();
}

void CAnimatedMeshSceneNode::setMesh(IAnimatedMesh* mesh)
{
	// Null does not clear the mesh; the node keeps the one it has.
	if (!mesh)
		return;
	replaceHeld(Mesh, mesh);
	Box = Mesh->getBoundingBox();
	// The node draws with its own copies, so changes made through getMaterial() stay with this
	// node.
	if (IMesh* frame = Mesh->getMesh(0, 255, -1, -1))
		copyBufferMaterials(frame, Materials);
	// The count is one past the last frame; setFrameLoop() clamps it, so 10 frames give the range
	// 0 to 9.
	setFrameLoop(0, static_cast<int>(Mesh->getFrameCount()));
}

// Accepts the bounds in either order and clamps them to the mesh: with 10 frames, (20, 5) becomes
// 5 to 9. Without a mesh or frames the range is 0 to 0. Playback restarts at StartFrame in each
// case, and the result is true even when the bounds were changed.
bool CAnimatedMeshSceneNode::setFrameLoop(int begin, int end)
{
	const int last = Mesh ? static_cast<int>(Mesh->getFrameCount()) - 1 : -1;
	if (last < 0) {
		StartFrame = EndFrame = 0;
	} else {
		StartFrame = core::s32_clamp(core::s32_min(begin, end), 0, last);
		EndFrame = core::s32_clamp(core::s32_max(begin, end), StartFrame, last);
	}
	setCurrentFrame(static_cast<float>(StartFrame));
	return true;
}

void CAnimatedMeshSceneNode::setCurrentFrame(float frame)
{
	CurrentFrameNr = frame;
	if (CurrentFrameNr < StartFrame)
		CurrentFrameNr = static_cast<float>(StartFrame);
	if (CurrentFrameNr > EndFrame)
		CurrentFrameNr = static_cast<float>(EndFrame);
	// Set the anchor back by the time needed to get here from StartFrame: 5 frames at 0.025 per
	// millisecond put it 200 ms into the past. If the clock is still below 200 the value wraps,
	// and the unsigned subtraction in buildFrameNr() undoes that.
	BeginFrameTime =
	    os::Timer::getTime() -
	    static_cast<unsigned>(core::toS32((CurrentFrameNr - static_cast<float>(StartFrame)) / FramesPerSecond));
	beginTransition();
}

void CAnimatedMeshSceneNode::setAnimationSpeed(float framesPerSecond) { FramesPerSecond = framesPerSecond * 0.001f; }

float CAnimatedMeshSceneNode::buildFrameNr(unsigned timeMs)
{
	// timeMs has to come from the same clock as os::Timer::getTime(), which set BeginFrameTime.
	const unsigned elapsed = timeMs - BeginFrameTime;
	if (Transiting != 0.0f) {
		TransitingBlend = static_cast<float>(elapsed) * Transiting;
		if (TransitingBlend > 1.0f) {
			Transiting = 0.0f;
			TransitingBlend = 0.0f;
		}
	}

	// Returning here also keeps a zero speed out of the division below.
	if (StartFrame == EndFrame || FramesPerSecond == 0.0f)
		return static_cast<float>(StartFrame);

	if (Looping) {
		// Loop length in milliseconds, the same for either direction. Frames 0 to 10 at 0.025 last
		// 400 ms; 450 ms after the start r is 50, which gives frame 1.25.
		const int length = std::abs(core::toS32(static_cast<float>(EndFrame - StartFrame) / FramesPerSecond));
		// A loop shorter than a millisecond stays on its first frame.
		if (length == 0)
			return static_cast<float>(StartFrame);
		const unsigned r = elapsed % static_cast<unsigned>(length);
		if (FramesPerSecond > 0.0f)
			return static_cast<float>(StartFrame) + static_cast<float>(r) * FramesPerSecond;
		// A negative speed runs down from EndFrame: in the example above, r = 50 at -0.025 gives
		// 8.75.
		return static_cast<float>(EndFrame) + static_cast<float>(r) * FramesPerSecond;
	}

	float frame;
	if (FramesPerSecond > 0.0f) {
		frame = static_cast<float>(StartFrame) + static_cast<float>(elapsed) * FramesPerSecond;
		// Past the end the frame is held, and the callback comes with each further call, not just
		// once. It runs before OnAnimate() stores the result, so a CurrentFrameNr set inside the
		// callback is overwritten by the value returned here, while a moved BeginFrameTime counts
		// from the next call.
		if (frame > static_cast<float>(EndFrame)) {
			frame = static_cast<float>(EndFrame);
			if (LoopCallBack)
				LoopCallBack->OnAnimationEnd(this);
		}
	} else {
		// Backward play starts at EndFrame and is held at StartFrame, with the same callback rule.
		frame = static_cast<float>(EndFrame) - static_cast<float>(elapsed) * -FramesPerSecond;
		if (frame < static_cast<float>(StartFrame)) {
			frame = static_cast<float>(StartFrame);
			if (LoopCallBack)
				LoopCallBack->OnAnimationEnd(this);
		}
	}
	return frame;
}

void CAnimatedMeshSceneNode::OnAnimate(unsigned timeMs)
{
	CurrentFrameNr = buildFrameNr(timeMs);
	// The bounding box follows the current frame. A skinned mesh is left out, because asking it
	// for a frame would already do the skinning that render() triggers; it keeps the box from
	// setMesh().
	if (Mesh && Mesh->getMeshType() != EAMT_SKINNED)
		if (IMesh* frame = Mesh->getMesh(core::toS32(CurrentFrameNr), 255, StartFrame, EndFrame))
			Box = frame->getBoundingBox();
	ISceneNode::OnAnimate(timeMs);
}

void CAnimatedMeshSceneNode::OnRegisterSceneNode()
{
	// Returning before the base call leaves the children of a hidden node unregistered too.
	if (!isVisible())
		return;
	// Restarted with each registration, so that render() can recognise its first pass by a count
	// of 1.
	PassCount = 0;
	registerByTransparency(SceneManager, this, Materials.size(),
	                       [this](unsigned i) -> const video::SMaterial* { return &Materials[i]; });
	ISceneNode::OnRegisterSceneNode();
}

void CAnimatedMeshSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	++PassCount;

	// A skinned mesh skins its source when asked for its frame.
	IMesh* frame = Mesh->getMesh(core::toS32(getFrameNr()), 255, StartFrame, EndFrame);
	if (!frame)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	// The passes of one registration share the same frame, so one shadow update in the first is
	// enough.
	if (Shadow && PassCount == 1)
		Shadow->updateShadowVolumes();

	drawMeshForPass(
	    driver, SceneManager, this, frame, Box, PassCount == 1,
	    [this](unsigned i, IMeshBuffer* buffer) -> const video::SMaterial& {
		    // Buffers beyond the node's own materials fall back to the material they carry.
		    return i < Materials.size() ? Materials[i] : buffer->getMaterial();
	    },
	    [this, driver] {
		    if (RenderFromIdentity)
			    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	    });
}

video::SMaterial* CAnimatedMeshSceneNode::getMaterial(unsigned index)
{
	// The pointer leads into Materials, so it should not be kept across setMesh(), which refills
	// that array.
	return index < Materials.size() ? &Materials[index] : nullptr;
}

void CAnimatedMeshSceneNode::setAnimationEndCallback(IAnimationEndCallBack* callback)
{
	replaceHeld(LoopCallBack, callback);
}

// Returns null without a driver, without a stencil buffer or when a shadow exists. The caller gets
// no reference of its own and must grab the node to keep it. A null shadowMesh means the shadow is
// cast from the node's own mesh.
IShadowVolumeSceneNode* CAnimatedMeshSceneNode::addShadowVolumeSceneNode(IMesh* shadowMesh, int id, bool zfailmethod,
                                                                         float infinity)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !driver->queryFeature(video::EVDF_STENCIL_BUFFER))
		return nullptr;
	if (Shadow) {
		os::Printer::log("This node already has a shadow.", ELL_WARNING);
		return nullptr;
	}
	// The new node joins this one as a child; this node keeps the creation reference.
	Shadow = new CShadowVolumeSceneNode(shadowMesh ? shadowMesh : Mesh, this, SceneManager, id, zfailmethod, infinity);
	return Shadow;
}

bool CAnimatedMeshSceneNode::removeChild(ISceneNode* child)
{
	// Gives back the creation reference and clears the pointer, or the destructor would drop the
	// shadow again. The child list's reference is left to the base call at the end.
	if (child && Shadow && child == static_cast<ISceneNode*>(Shadow)) {
		Shadow->drop();
		Shadow = nullptr;
	}
	// Slots are cleared instead of erased, so the other joints keep their index.
	for (unsigned i = 0; i < JointChildSceneNodes.size(); ++i)
		if (JointChildSceneNodes[i] == child)
			JointChildSceneNodes[i] = nullptr;
	return ISceneNode::removeChild(child);
}

// Joints, MD2 animations, MD3 tags and transitions: no loader of this engine
// makes skinned, MD2 or MD3 meshes, so other meshes answer nothing.
ISceneNode* CAnimatedMeshSceneNode::getJointNode(const char* jointName) { return nullptr; }

ISceneNode* CAnimatedMeshSceneNode::getJointNode(unsigned jointID) { return nullptr; }

unsigned CAnimatedMeshSceneNode::getJointCount() const { return 0; }

ISceneNode* CAnimatedMeshSceneNode::getMS3DJointNode(const char* jointName) { return getJointNode(jointName); }

ISceneNode* CAnimatedMeshSceneNode::getXJointNode(const char* jointName) { return getJointNode(jointName); }

bool CAnimatedMeshSceneNode::setMD2Animation(EMD2_ANIMATION_TYPE anim) { return false; }

bool CAnimatedMeshSceneNode::setMD2Animation(const char* animationName) { return false; }

const core::matrix4* CAnimatedMeshSceneNode::getMD3TagTransformation(const core::stringc& tagname) { return nullptr; }

void CAnimatedMeshSceneNode::setJointMode(E_JOINT_UPDATE_ON_RENDER mode)
{
	if (Mesh && Mesh->getMeshType() == EAMT_SKINNED)
		JointMode = mode;
}

void CAnimatedMeshSceneNode::setTransitionTime(float time)
{
	if (!Mesh || Mesh->getMeshType() != EAMT_SKINNED || time == 0.0f)
		return;
	// The time comes in seconds and is stored in milliseconds: 0.25 becomes 250. A time of 0
	// returned above, leaving the earlier time and joint mode in place.
	TransitionTime = static_cast<unsigned>(core::toU32(std::floor(time * 1000.0f)));
	JointMode = EJUOR_CONTROL;
}

void CAnimatedMeshSceneNode::animateJoints(bool calculateAbsolutePositions) {}

void CAnimatedMeshSceneNode::beginTransition()
{
	// Transitions blend joints, which only skinned meshes have.
}

void CAnimatedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	// A mesh without a cached file name is written as an empty string, which
	// deserializeAttributes() takes as no change.
	const char* name = SceneManager && Mesh ? SceneManager->getMeshCache()->getMeshFilename(Mesh) : nullptr;
	out->addString("Mesh", name ? name : "");
	out->addBool("Looping", Looping);
	out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
	// Written per millisecond, as stored, and read back without the factor in setAnimationSpeed().
	out->addFloat("FramesPerSecond", FramesPerSecond);
}

void CAnimatedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	ISceneNode::deserializeAttributes(in, options);
	if (hasAttribute(in, "Mesh")) {
		const core::stringc newName = in->getAttributeAsString("Mesh");
		const char* oldName = SceneManager && Mesh ? SceneManager->getMeshCache()->getMeshFilename(Mesh) : nullptr;
		// Setting the same mesh again would reset the materials and the frame range, so only a
		// different, non-empty name is loaded. If loading fails, the present mesh stays.
		if (newName.size() && SceneManager && !(oldName && newName == oldName))
			if (IAnimatedMesh* mesh = SceneManager->getMesh(newName.c_str()))
				setMesh(mesh);
	}
	if (hasAttribute(in, "Looping"))
		Looping = in->getAttributeAsBool("Looping");
	if (hasAttribute(in, "ReadOnlyMaterials"))
		ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
	if (hasAttribute(in, "FramesPerSecond"))
		FramesPerSecond = in->getAttributeAsFloat("FramesPerSecond");
}

ISceneNode* CAnimatedMeshSceneNode::clone()
{
	CAnimatedMeshSceneNode* copy =
	    new CAnimatedMeshSceneNode(Mesh, ID, RelativeTranslation, RelativeRotation, RelativeScale);
	copy->cloneMembers(this);
	// The constructor filled Materials from the mesh; this puts the node's own, possibly changed,
	// ones in their place.
	copy->Materials = Materials;
	copy->FramesPerSecond = FramesPerSecond;
	// This also sets the copy to StartFrame, whatever frame this node is showing.
	copy->setFrameLoop(StartFrame, EndFrame);
	copy->Looping = Looping;
	copy->ReadOnlyMaterials = ReadOnlyMaterials;
	return copy;
}

} // namespace scene
} // namespace engine
