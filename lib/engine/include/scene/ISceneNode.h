#pragma once
// The base of every object in the 3D scene. A node sits in a tree: one
// parent, an ordered list of children and one of animators, a relative
// transformation (position, rotation, scale) from which it keeps its absolute
// transformation, a visibility flag, a culling mode, a rendering layer and a
// camera offset that steer how the scene manager registers and sorts it.
//
// Ownership: a node starts with one reference held by its creator. A parent
// holds one reference on each child; the child does not hold its parent. A
// node holds one reference on each animator (both lists) and on its triangle
// selector. drop() to zero runs onDelete (which unbinds and releases the
// animators) and then deletes the node, which releases its children.
//
// A node must not be released while the frame that draws it runs: hand it to
// the scene manager's deletion queue instead.
//
// Determinism: every node gets a creation sequence number, never reused within
// a run; where the render order would fall back on node addresses it uses
// that number instead.
#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/array.h"
#include "core/list.h"
#include "core/quaternion.h"
#include "core/string.h"
#include "core/vector3d.h"
#include "io/IAttributeExchangingObject.h"
#include "scene/ECullingTypes.h"
#include "scene/ESceneNodeTypes.h"
#include "video/EMaterialFlags.h"
#include "video/EMaterialTypes.h"

#include <cstdint>

namespace engine
{
namespace video
{
class ITexture;
class SMaterial;
} // namespace video

namespace scene
{

class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

//! Flag bits telling that an animation drives a part of the relative
//! transformation; while set, that part is rebuilt every time it is asked for.
enum ESCENE_NODE_ANIMATION_FLAG
{
	ESNAF_SCALE = 0x01,
	ESNAF_ROTATION = 0x02,
	ESNAF_POSITION = 0x04
};

//! Option bits of a node; nothing in the engine sets them.
enum E_OPTION_FLAG
{
	//! The animation passes skip the node.
	EOF_SKIP_ANIMATION = 1
};

class ISceneNode : public virtual io::IAttributeExchangingObject
{
public:
	typedef core::list<ISceneNode*> NodeList;
	typedef core::list<ISceneNodeAnimator*> AnimatorList;

	//! Unattached, without a scene manager (both come when it is added to a parent).
	ISceneNode(int id = -1, const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
	           const core::quaternion& rotation = core::quaternion(),
	           const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	//! Stores the manager and, when a parent is given, becomes its child.
	ISceneNode(ISceneNode* parent, ISceneManager* manager, int id = -1,
	           const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
	           const core::quaternion& rotation = core::quaternion(),
	           const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~ISceneNode() override;

	//! "Name", "Id", "Position", "Rotation", "Scale", "Visible",
	//! "AutomaticCulling", "DebugDataVisible", "IsDebugObject"; with option
	//! flags 2 also "Camera Offset" and "Rendering Layer".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Reads the same; an attribute missing from the list keeps the node's
	//! value (one warning line). Then updates the absolute transformation.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! When visible, lets each child register; draws nothing itself. Kinds that
	//! draw register with the scene manager and then call this.
	virtual void OnRegisterSceneNode();
	//! When visible: the animators, the absolute transformation, the children.
	virtual void OnAnimate(unsigned timeMs);
	//! When visible: the animators' and the children's time only.
	virtual void OnUpdateTime(unsigned timeMs);
	//! Draws; data is the value given at registration.
	virtual void render(void* data) = 0;
	//! Second sort key among equal solid materials; -1 by default.
	virtual int getRenderVertexCount(void* data) const { return -1; }
	virtual const char* getName() const { return Name.c_str(); }
	virtual void setName(const char* name) { Name = name ? name : ""; }
	virtual void setName(const core::stringc& name) { Name = name; }
	//! Box in node space.
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	//! Box in world space, rebuilt when the node moved.
	virtual const core::aabbox3df& getTransformedBoundingBox() const;
	virtual const core::matrix4& getAbsoluteTransformation() const { return AbsoluteTransformation; }
	virtual void setAbsoluteTransformation(const core::matrix4& m);
	virtual const core::matrix4& getRelativeTransformation() const;
	//! Takes position, rotation and scale from the matrix and keeps the matrix.
	virtual void setRelativeTransformation(const core::matrix4& m);
	virtual bool isVisible() const { return Visible != 0; }
	//! The visible word; an animation track may write it.
	virtual int& getVisibility() { return Visible; }
	virtual void setVisible(bool visible) { Visible = visible ? 1 : 0; }
	//! Whether any of the ESCENE_NODE_ANIMATION_FLAG bits is set.
	virtual bool isAnimated(unsigned flags) const { return (Flags & flags) != 0; }
	virtual void setIsAnimated(unsigned flags, bool animated);
	virtual int getID() const { return ID; }
	virtual void setID(int id) { ID = id; }
	virtual const char* getUID() const { return ""; }
	virtual const char* getScopeID() const { return ""; }
	//! Moves the child here (from a former parent); null or this is ignored.
	virtual void addChild(ISceneNode* child);
	//! True when the node was a child; it loses its parent, its scene manager
	//! and this parent's reference.
	virtual bool removeChild(ISceneNode* child);
	virtual void removeAll();
	//! Leaves the parent, if any.
	virtual void remove();
	//! Appends the animator, takes a reference and binds it; null is ignored.
	virtual void addAnimator(ISceneNodeAnimator* animator);
	virtual bool removeAnimator(ISceneNodeAnimator* animator);
	virtual void removeAnimators();
	//! An animator driving this node from elsewhere: appended with a reference
	//! unless null or already there; not bound.
	virtual void addBindedAnimator(ISceneNodeAnimator* animator);
	virtual bool removeBindedAnimator(ISceneNodeAnimator* animator);
	virtual void removeBindedAnimators();
	//! Null above the count.
	virtual video::SMaterial* getMaterial(unsigned index) { return nullptr; }
	virtual unsigned getMaterialCount() const { return 0; }
	virtual void notifyMaterialChanged() {}
	virtual const core::vector3df& getScale() const { return RelativeScale; }
	virtual void setScale(const core::vector3df& scale);
	virtual const core::quaternion& getRotation() const { return RelativeRotation; }
	virtual void setRotation(const core::quaternion& rotation);
	virtual const core::vector3df& getPosition() const { return RelativeTranslation; }
	virtual void setPosition(const core::vector3df& position);
	virtual core::vector3df getAbsolutePosition() const { return AbsoluteTransformation.getTranslation(); }
	virtual void setDebugDataVisible(int selector) { DebugDataVisible = selector; }
	virtual const char* getUserProperty() const { return nullptr; }
	virtual const char* getUserPropertyStr() const { return nullptr; }
	virtual ITriangleSelector* getTriangleSelector() const { return TriangleSelector; }
	virtual void setTriangleSelector(ITriangleSelector* selector);
	//! Recomputes the absolute matrix when this node or its parent changed;
	//! recursive asks every child afterwards.
	virtual void updateAbsolutePosition(bool recursive = false);
	virtual ESCENE_NODE_TYPE getType() const { return ESNT_UNKNOWN; }
	//! An unattached copy with one reference for the caller, or null for kinds
	//! that cannot be copied.
	virtual ISceneNode* clone() { return nullptr; }
	virtual void setGameData(void* data) { GameData = data; }
	virtual void* getGameData() const { return GameData; }
	virtual void setCameraOffset(float offset) { CameraOffset = offset; }
	virtual float getCameraOffset() const { return CameraOffset; }
	virtual void setRenderingLayer(int layer) { RenderingLayer = layer; }
	virtual int getRenderingLayer() const { return RenderingLayer; }
	virtual void onMaterialChanged() {}
	virtual void resetTransform(bool flag) {}
	//! Unbinds and releases both animator lists.
	void onDelete() override;
	virtual void notifyVisibilityChanged(bool visible) {}
	//! The node moved to another scene manager.
	virtual void onChangedSceneManager() {}

	bool GetOption(unsigned option) const { return (Options & option) != 0; }
	ISceneNode* getParent() const { return Parent; }
	const NodeList& getChildren() const { return Children; }
	const AnimatorList& getAnimators() const { return Animators; }
	const AnimatorList& getBindedAnimators() const { return BindedAnimators; }
	E_CULLING_TYPE getAutomaticCulling() const { return static_cast<E_CULLING_TYPE>(AutomaticCulling); }
	void setAutomaticCulling(E_CULLING_TYPE state) { AutomaticCulling = static_cast<unsigned char>(state); }
	int isDebugDataVisible() const { return DebugDataVisible; }
	void setIsDebugObject(bool debugObject);
	bool isDebugObject() const;
	void setPosition(float x, float y, float z) { setPosition(core::vector3df(x, y, z)); }
	//! Leaves the former parent and joins the new one (null: none), keeping
	//! the node alive throughout; the subtree follows the parent's manager.
	void setParent(ISceneNode* newParent);
	//! The subtree moves to the manager; each node hears onChangedSceneManager
	//! after its children.
	void setSceneManager(ISceneManager* manager);
	ISceneManager* getSceneManager() const { return SceneManager; }

	// Depth-first searches of the subtree, this node first; null when none.
	//! Name compared without regard to case.
	ISceneNode* getSceneNodeFromName(const char* name);
	ISceneNode* getSceneNodeFromUID(const char* uid);
	ISceneNode* getSceneNodeFromScopeID(const char* scopeId);
	//! ESNT_ANY matches every node.
	ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type);
	void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out);

	// Applied to every material the node exposes.
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value);
	//! Layers above 3 are ignored.
	void setMaterialTexture(unsigned layer, video::ITexture* texture);
	void setMaterialType(video::E_MATERIAL_TYPE type);

	//! Creation sequence number: the stable tie-break of the render order.
	uint32_t getCreationSequence() const { return CreationSequence; }

protected:
	//! Takes over the members of another node and copies its children (those
	//! whose clone() answers a node) and animators.
	void cloneMembers(ISceneNode* from);
	//! Position, rotation and scale (the lengths of rows 0 to 2) from the
	//! matrix, through the setters.
	void setTransformFromMatrix(const core::matrix4& m);

	core::stringc Name;
	core::matrix4 AbsoluteTransformation;
	mutable core::matrix4 RelativeTransformation;
	core::vector3df RelativeTranslation;
	core::quaternion RelativeRotation;
	core::vector3df RelativeScale;
	mutable core::aabbox3df TransformedBoundingBox;
	ISceneNode* Parent;
	NodeList Children;
	AnimatorList Animators;
	AnimatorList BindedAnimators;
	int ID;
	ISceneManager* SceneManager;
	ITriangleSelector* TriangleSelector;
	unsigned char AutomaticCulling;
	unsigned Options;
	mutable unsigned Flags;
	int Visible;
	int DebugDataVisible;
	void* GameData;
	float CameraOffset;
	int RenderingLayer;

private:
	void initNode();
	//! The step of addChild that makes this node the parent's child.
	void attachTo(ISceneNode* newParent);
	uint32_t CreationSequence;
};

} // namespace scene
} // namespace engine
