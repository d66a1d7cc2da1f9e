/*
 * Keeps a tree of scene nodes with their transforms, animators and materials. A parent holds a
 * reference to each child, while the child's Parent pointer is a plain one. Setters only raise
 * bits in Flags; getRelativeTransformation and updateAbsolutePosition later rebuild the matrices
 * those bits mark as stale, and the world box is rebuilt when asked for. Within an animation pass,
 * animators run first, then the node's absolute matrix is updated, then the children follow, since
 * they read their parent's matrix and its changed bit.
 */
#include "scene/ISceneNode.h"

#include "io/IAttributes.h"
#include "os/stricmp.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITriangleSelector.h"
#include "sceneAttributes.h"
#include "video/SMaterial.h"
#include "heldReference.h"
#include "nodeSearch.h"

namespace engine
{
namespace scene
{

namespace
{

// Flag bits beyond the three animation bits.
const unsigned FLAG_ANIMATED_ROTATION_OR_SCALE = 0x03;
const unsigned FLAG_SCALE_CHANGED = 0x08;
const unsigned FLAG_ROTATION_CHANGED = 0x10;
const unsigned FLAG_POSITION_CHANGED = 0x20;
// The three animation bits plus the three changed bits: 0x07 | 0x38 = 0x3F.
const unsigned FLAG_RELATIVE_STALE = 0x3F;
const unsigned FLAG_CHANGED = FLAG_SCALE_CHANGED | FLAG_ROTATION_CHANGED | FLAG_POSITION_CHANGED;
const unsigned FLAG_ABSOLUTE_CHANGED = 0x40;
const unsigned FLAG_PARENT_CHANGED = 0x80;
// 0x3F plus the parent bit 0x80. Bit 0x40 is left out because it reports a finished update to the
// children; including it would make a node recompute on its own result.
const unsigned FLAG_OWN_CHANGES = 0xBF;
const unsigned FLAG_DEBUG_OBJECT = 0x100;
const unsigned FLAG_BOX_STALE = 0x200;

// Euler degrees in scene files are turned into radians with this factor.
const float SCENE_DEG_TO_RAD = 0.0174532942f;

// Numbers nodes in the order they are constructed. cloneMembers does not copy the number, so a
// clone keeps its own.
uint32_t NextCreationSequence = 0;

} // namespace

ISceneNode::ISceneNode(int id, const core::vector3df& position, const core::quaternion& rotation,
                       const core::vector3df& scale)
    : RelativeTranslation(position),
      RelativeRotation(rotation),
      RelativeScale(scale),
      Parent(nullptr),
      ID(id),
      SceneManager(nullptr)
{
	initNode();
	ISceneNode::updateAbsolutePosition(false);
}

ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* manager, int id, const core::vector3df& position,
                       const core::quaternion& rotation, const core::vector3df& scale)
    : RelativeTranslation(position),
      RelativeRotation(rotation),
      RelativeScale(scale),
      Parent(nullptr),
      ID(id),
      SceneManager(manager)
{
	// Has to come before addChild, which raises the parent bit in Flags; initNode would overwrite
	// it. If the parent has another scene manager than the one passed in, the parent's wins.
	initNode();
	if (parent)
		parent->addChild(this);
	ISceneNode::updateAbsolutePosition(false);
}

void ISceneNode::initNode()
{
	TriangleSelector = nullptr;
	AutomaticCulling = EAC_BOX;
	Options = 0;
	Flags = FLAG_CHANGED;
	Visible = 1;
	DebugDataVisible = 0;
	GameData = nullptr;
	CameraOffset = 0.0f;
	RenderingLayer = 0;
	CreationSequence = NextCreationSequence++;
}

// Children that someone else still holds live on without a parent or scene manager. Clearing the
// animator lists drops no references, so onDelete must have run before this.
ISceneNode::~ISceneNode()
{
	ISceneNode::removeAll();
	if (TriangleSelector)
		TriangleSelector->drop();
	// The animators themselves were released by onDelete.
	Animators.clear();
	BindedAnimators.clear();
}

// A hidden node keeps its whole subtree from registering. The iterator moves on before the call,
// so a child may take itself out of the list meanwhile.
void ISceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	for (NodeList::Iterator it = Children.begin(); it != Children.end();) {
		ISceneNode* child = *it;
		++it;
		child->OnRegisterSceneNode();
	}
}

void ISceneNode::OnAnimate(unsigned timeMs)
{
	if (!isVisible() || GetOption(EOF_SKIP_ANIMATION))
		return;
	for (AnimatorList::Iterator it = Animators.begin(); it != Animators.end();) {
		ISceneNodeAnimator* animator = *it;
		++it;
		animator->animateNode(this, timeMs);
	}
	// Animators have just changed the position, rotation or scale, so the absolute matrix is
	// brought up to date before the children build on it.
	updateAbsolutePosition(false);
	for (NodeList::Iterator it = Children.begin(); it != Children.end();) {
		ISceneNode* child = *it;
		++it;
		child->OnAnimate(timeMs);
	}
	// Cleared only after the children have run: they look at this bit to learn that their parent
	// moved.
	Flags &= ~FLAG_ABSOLUTE_CHANGED;
}

void ISceneNode::OnUpdateTime(unsigned timeMs)
{
	if (!isVisible() || GetOption(EOF_SKIP_ANIMATION))
		return;
	for (AnimatorList::Iterator it = Animators.begin(); it != Animators.end();) {
		ISceneNodeAnimator* animator = *it;
		++it;
		animator->updateTime(timeMs);
	}
	for (NodeList::Iterator it = Children.begin(); it != Children.end();) {
		ISceneNode* child = *it;
		++it;
		child->OnUpdateTime(timeMs);
	}
}

// The world box is cached. Within this class it goes stale when the absolute matrix is recomputed
// or set, so a change to the local box alone does not refresh it here.
const core::aabbox3df& ISceneNode::getTransformedBoundingBox() const
{
	if (Flags & FLAG_BOX_STALE) {
		TransformedBoundingBox = getBoundingBox();
		AbsoluteTransformation.transformBoxEx(TransformedBoundingBox);
		Flags &= ~FLAG_BOX_STALE;
	}
	return TransformedBoundingBox;
}

// The matrix lasts until updateAbsolutePosition finds a reason to compute it again, such as a
// changed position or a moved parent.
void ISceneNode::setAbsoluteTransformation(const core::matrix4& m)
{
	AbsoluteTransformation = m;
	// The world box follows the new matrix too.
	Flags |= FLAG_ABSOLUTE_CHANGED | FLAG_BOX_STALE;
}

const core::matrix4& ISceneNode::getRelativeTransformation() const
{
	if (!(Flags & FLAG_RELATIVE_STALE))
		return RelativeTransformation;
	// When only the position changed, the rotation and scale part is kept and just the translation
	// is written.
	if (Flags & (FLAG_ANIMATED_ROTATION_OR_SCALE | FLAG_SCALE_CHANGED | FLAG_ROTATION_CHANGED)) {
		RelativeRotation.getMatrix_transposed(RelativeTransformation);
		if (!RelativeScale.equals(core::vector3df(1.0f, 1.0f, 1.0f))) {
			// Each row is multiplied by one scale component. With no rotation, a scale of (2, 3,
			// 4) puts 2 in m[0], 3 in m[5] and 4 in m[10].
			float* m = RelativeTransformation.M;
			for (int i = 0; i < 3; ++i) {
				m[i] *= RelativeScale.X;
				m[4 + i] *= RelativeScale.Y;
				m[8 + i] *= RelativeScale.Z;
			}
		}
	}
	RelativeTransformation.setTranslation(RelativeTranslation);
	// The animation bits stay set, so the matrix is rebuilt at each call for as long as the node
	// is marked as animated.
	Flags &= ~FLAG_CHANGED;
	return RelativeTransformation;
}

void ISceneNode::setTransformFromMatrix(const core::matrix4& m)
{
	setPosition(m.getTranslation());
	setRotation(core::quaternion(m));
	// The scale is read back as the length of each row: a first row of (0, 3, 4) gives X = 5.
	setScale(core::vector3df(core::vector3df(m[0], m[1], m[2]).getLength(),
	                         core::vector3df(m[4], m[5], m[6]).getLength(),
	                         core::vector3df(m[8], m[9], m[10]).getLength()));
}

void ISceneNode::setRelativeTransformation(const core::matrix4& m)
{
	setTransformFromMatrix(m);
	// Stored after the setters, which raise the changed bits. Once those are cleared, and with no
	// animation bit set, the getter returns m itself and not a matrix rebuilt from the parts.
	RelativeTransformation = m;
	Flags &= ~FLAG_CHANGED;
}

// The bits go into Flags as passed. Anything above 0x07 would touch the changed, parent, debug or
// box bits.
void ISceneNode::setIsAnimated(unsigned flags, bool animated)
{
	if (animated)
		Flags |= flags;
	else
		Flags &= ~flags;
}

// The grab comes first because remove may drop the last other reference. It is not undone: it
// becomes the reference held by Children. Adding a present child again moves it to the end of the
// list.
void ISceneNode::addChild(ISceneNode* child)
{
	if (!child || child == this)
		return;
	child->grab();
	child->remove();
	Children.push_back(child);
	child->attachTo(this);
}

// Sets only the child's side of the link; addChild does the listing. The grab and drop keep the
// node alive while remove takes it from an old parent.
void ISceneNode::attachTo(ISceneNode* newParent)
{
	grab();
	remove();
	Parent = newParent;
	Flags |= FLAG_PARENT_CHANGED;
	// removeChild has set the node's manager to null, so a move between parents with the same
	// manager also comes through here and passes it down the subtree.
	if (newParent && newParent->SceneManager != SceneManager)
		setSceneManager(newParent->SceneManager);
	drop();
}

void ISceneNode::setParent(ISceneNode* newParent)
{
	// Through addChild, so that the node is listed among the new parent's
	// children and held by it.
	if (newParent)
		newParent->addChild(this);
	else
		remove();
}

bool ISceneNode::removeChild(ISceneNode* child)
{
	for (NodeList::Iterator it = Children.begin(); it != Children.end(); ++it) {
		if (*it != child)
			continue;
		Children.erase(it);
		child->Parent = nullptr;
		child->SceneManager = nullptr;
		// Comes last, as it may destroy the child. A caller that wants to use the child afterwards
		// needs its own reference.
		child->drop();
		return true;
	}
	return false;
}

void ISceneNode::removeAll()
{
	// The loop ends because each call erases the first entry.
	while (!Children.empty())
		ISceneNode::removeChild(*Children.begin());
}

// May destroy this node if the parent held the last reference, which is why addChild and attachTo
// grab beforehand.
void ISceneNode::remove()
{
	if (Parent)
		Parent->removeChild(this);
}

// The same animator can be added twice and then needs removing twice, whereas addBindedAnimator
// ignores one it already has.
void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	Animators.push_back(animator);
	animator->grab();
	animator->onBind(this);
}

namespace
{

bool removeFromList(ISceneNode::AnimatorList& list, ISceneNodeAnimator* animator, ISceneNode* node)
{
	for (ISceneNode::AnimatorList::Iterator it = list.begin(); it != list.end(); ++it) {
		if (*it != animator)
			continue;
		// Erased before onUnbind, so the callback sees a list without this entry. The drop comes
		// last because it may destroy the animator.
		list.erase(it);
		animator->onUnbind(node);
		animator->drop();
		return true;
	}
	return false;
}

void releaseList(ISceneNode::AnimatorList& list, ISceneNode* node)
{
	// Reads the first entry afresh on each pass, so onUnbind may itself change the list.
	while (!list.empty())
		removeFromList(list, *list.begin(), node);
}

} // namespace

bool ISceneNode::removeAnimator(ISceneNodeAnimator* animator) { return removeFromList(Animators, animator, this); }

void ISceneNode::removeAnimators() { releaseList(Animators, this); }

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	for (AnimatorList::Iterator it = BindedAnimators.begin(); it != BindedAnimators.end(); ++it)
		if (*it == animator)
			return;
	BindedAnimators.push_back(animator);
	animator->grab();
}

bool ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
	return removeFromList(BindedAnimators, animator, this);
}

void ISceneNode::removeBindedAnimators() { releaseList(BindedAnimators, this); }

// Like the other two setters, leaves both matrices as they are until the next
// getRelativeTransformation or updateAbsolutePosition.
void ISceneNode::setScale(const core::vector3df& scale)
{
	RelativeScale = scale;
	Flags |= FLAG_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
	RelativeRotation = rotation;
	Flags |= FLAG_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3df& position)
{
	RelativeTranslation = position;
	Flags |= FLAG_POSITION_CHANGED;
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector) { replaceHeld(TriangleSelector, selector); }

// Uses the parent's matrix as it stands, so the parent must be updated first. After a setPosition,
// bit 0x20 matches 0xBF; getRelativeTransformation clears it and Flags gains 0x240, which no
// longer matches, so a second call computes nothing.
void ISceneNode::updateAbsolutePosition(bool recursive)
{
	const bool parentMoved = Parent && (Parent->Flags & FLAG_ABSOLUTE_CHANGED);
	if (parentMoved || (Flags & FLAG_OWN_CHANGES)) {
		if (Parent)
			Parent->getAbsoluteTransformation().mult34(getRelativeTransformation(), AbsoluteTransformation);
		else
			AbsoluteTransformation = getRelativeTransformation();
		Flags = (Flags & ~FLAG_PARENT_CHANGED) | FLAG_ABSOLUTE_CHANGED | FLAG_BOX_STALE;
	}
	// The children are visited even if this node did not move, as one of them may have changes of
	// its own.
	if (!recursive)
		return;
	for (NodeList::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->updateAbsolutePosition(true);
}

// Must run before destruction, since this is where the animators are unbound and their references
// dropped.
void ISceneNode::onDelete()
{
	removeBindedAnimators();
	removeAnimators();
}

void ISceneNode::setIsDebugObject(bool debugObject)
{
	if (debugObject)
		Flags |= FLAG_DEBUG_OBJECT;
	else
		Flags &= ~FLAG_DEBUG_OBJECT;
}

bool ISceneNode::isDebugObject() const { return (Flags & FLAG_DEBUG_OBJECT) != 0; }

void ISceneNode::setSceneManager(ISceneManager* manager)
{
	SceneManager = manager;
	for (NodeList::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->setSceneManager(manager);
	// Called once the whole subtree below has the new manager.
	onChangedSceneManager();
}

ISceneNode* ISceneNode::getSceneNodeFromName(const char* name)
{
	if (!name)
		return nullptr;
	// The comparison ignores case, as do the UID and scope ID searches below.
	return findFirstNode(this, [name](ISceneNode* node) { return stricmp(node->getName(), name) == 0; });
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const char* uid)
{
	if (!uid)
		return nullptr;
	return findFirstNode(this, [uid](ISceneNode* node) { return stricmp(node->getUID(), uid) == 0; });
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const char* scopeId)
{
	if (!scopeId)
		return nullptr;
	return findFirstNode(this, [scopeId](ISceneNode* node) { return stricmp(node->getScopeID(), scopeId) == 0; });
}

ISceneNode* ISceneNode::getSceneNodeFromType(ESCENE_NODE_TYPE type)
{
	return findFirstNode(this, [type](ISceneNode* node) { return type == ESNT_ANY || node->getType() == type; });
}

// Appends to out without clearing it, each node ahead of its children. No references are taken for
// the caller.
void ISceneNode::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& out)
{
	if (type == ESNT_ANY || getType() == type)
		out.push_back(this);
	for (NodeList::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->getSceneNodesFromType(type, out);
}

void ISceneNode::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
	for (unsigned i = 0; i < getMaterialCount(); ++i)
		if (video::SMaterial* material = getMaterial(i))
			material->setFlag(flag, value);
}

void ISceneNode::setMaterialTexture(unsigned layer, video::ITexture* texture)
{
	if (layer >= video::MATERIAL_MAX_TEXTURES)
		return;
	for (unsigned i = 0; i < getMaterialCount(); ++i)
		if (video::SMaterial* material = getMaterial(i))
			material->setTexture(layer, texture);
}

void ISceneNode::setMaterialType(video::E_MATERIAL_TYPE type)
{
	for (unsigned i = 0; i < getMaterialCount(); ++i)
		if (video::SMaterial* material = getMaterial(i))
			material->setMaterialType(type);
}

// The triangle selector is shared, while children and animators are cloned. Parent and
// BindedAnimators are not taken over, and the manager stays null until the clone is attached to a
// parent that has one.
void ISceneNode::cloneMembers(ISceneNode* from)
{
	Name = from->Name;
	AbsoluteTransformation = from->AbsoluteTransformation;
	RelativeTransformation = from->RelativeTransformation;
	RelativeTranslation = from->RelativeTranslation;
	RelativeRotation = from->RelativeRotation;
	RelativeScale = from->RelativeScale;
	ID = from->ID;
	setTriangleSelector(from->TriangleSelector);
	AutomaticCulling = from->AutomaticCulling;
	DebugDataVisible = from->DebugDataVisible;
	Flags = from->Flags;
	Visible = from->Visible;
	SceneManager = nullptr;

	for (NodeList::Iterator it = from->Children.begin(); it != from->Children.end(); ++it) {
		ISceneNode* copy = (*it)->clone();
		if (!copy)
			continue;
		addChild(copy);
		// addChild took its own reference, so the one from clone is given back and the parent
		// alone keeps the copy. The animators below work the same way.
		copy->drop();
	}
	for (AnimatorList::Iterator it = from->Animators.begin(); it != from->Animators.end(); ++it) {
		ISceneNodeAnimator* copy = (*it)->createClone();
		if (!copy)
			continue;
		addAnimator(copy);
		copy->drop();
	}
}

void ISceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	out->addString("Name", Name.c_str());
	out->addInt("Id", ID);
	out->addVector3d("Position", getPosition());
	out->addQuaternion("Rotation", getRotation());
	out->addVector3d("Scale", getScale());
	out->addBool("Visible", Visible != 0);
	out->addEnum("AutomaticCulling", AutomaticCulling, AutomaticCullingNames);
	out->addInt("DebugDataVisible", DebugDataVisible);
	out->addBool("IsDebugObject", isDebugObject());
	// deserializeAttributes reads these two fields under the same condition.
	if (options && options->Flags == 2) {
		out->addFloat("Camera Offset", CameraOffset);
		out->addInt("Rendering Layer", RenderingLayer);
	}
}

// An attribute that is missing leaves its member unchanged, so a partial set can be applied to a
// node already in use.
void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (hasAttribute(in, "Name"))
		Name = in->getAttributeAsString("Name");
	if (hasAttribute(in, "Id"))
		ID = in->getAttributeAsInt("Id");
	if (hasAttribute(in, "Position"))
		setPosition(in->getAttributeAsVector3d("Position"));
	if (hasAttribute(in, "Rotation")) {
		const core::stringw type(in->getAttributeTypeString("Rotation"));
		// A vector3d holds Euler angles in degrees, so 90 becomes about 1.5708 radians; otherwise
		// the value is read as the quaternion that serializeAttributes writes.
		if (type == u"vector3d") {
			const core::vector3df degrees = in->getAttributeAsVector3d("Rotation");
			const core::vector3df radians = degrees * SCENE_DEG_TO_RAD;
			setRotation(core::quaternion().set(radians.X, radians.Y, radians.Z));
		} else
			setRotation(in->getAttributeAsQuaternion("Rotation"));
	}
	if (hasAttribute(in, "Scale"))
		setScale(in->getAttributeAsVector3d("Scale"));
	if (hasAttribute(in, "Visible"))
		Visible = in->getAttributeAsBool("Visible") ? 1 : 0;
	if (hasAttribute(in, "AutomaticCulling")) {
		const int culling = in->getAttributeAsEnumeration("AutomaticCulling", AutomaticCullingNames);
		// The member is an unsigned char, so any negative result is stored as 255.
		AutomaticCulling = static_cast<unsigned char>(culling < 0 ? 255 : culling);
	}
	if (hasAttribute(in, "DebugDataVisible"))
		DebugDataVisible = in->getAttributeAsInt("DebugDataVisible");
	if (hasAttribute(in, "IsDebugObject"))
		setIsDebugObject(in->getAttributeAsBool("IsDebugObject"));
	if (options && options->Flags == 2) {
		if (hasAttribute(in, "Camera Offset"))
			CameraOffset = in->getAttributeAsFloat("Camera Offset");
		if (hasAttribute(in, "Rendering Layer"))
			RenderingLayer = in->getAttributeAsInt("Rendering Layer");
	}
	// The setters above only raised bits. Children are not updated here, but find the changed bit
	// on their next update.
	updateAbsolutePosition(false);
}

} // namespace scene
} // namespace engine
