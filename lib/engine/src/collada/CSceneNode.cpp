/*
 * Wraps an optional database record as a scene node: identity, scope and user property are read
 * from the record, and resetTransform puts its stored pose back. Without a record the id and scope
 * are empty texts, the user property is null and the transform is left alone.
 */
#include "collada/CSceneNode.h"

#include "core/quaternion.h"

namespace engine
{
namespace collada
{

CSceneNode::CSceneNode(const CColladaDatabase& db, const SNode* record)
    : scene::CEmptySceneNode(-1), IObject(db, record ? db.str(record->Id) : ""), Record(record)
{
	if (!UID)
		UID = "";
}

const char* CSceneNode::getUID() const { return UID ? UID : ""; }

const char* CSceneNode::getScopeID() const
{
	const char* s = Record ? Database.str(Record->ScopeId) : nullptr;
	return s ? s : "";
}

const char* CSceneNode::getUserProperty() const { return Record ? Database.str(Record->UserProperty) : nullptr; }

const char* CSceneNode::getUserPropertyStr() const { return getUserProperty(); }

void CSceneNode::resetTransform(bool recursive)
{
	if (Record) {
		setPosition(core::vector3df(Record->Position[0], Record->Position[1], Record->Position[2]));
		setRotation(
		    core::quaternion(Record->Rotation[0], Record->Rotation[1], Record->Rotation[2], Record->Rotation[3]));
		setScale(core::vector3df(Record->Scale[0], Record->Scale[1], Record->Scale[2]));
	}
	if (recursive)
		for (ISceneNode* child : Children)
			child->resetTransform(true);
}

// Merges the boxes of mesh children and, through recursion, of node children; other child types
// are ignored. When nothing is found it returns false and leaves box untouched.
bool CSceneNode::computeBoundingBox(core::aabbox3df& box) const
{
	bool found = false;
	for (ISceneNode* child : Children) {
		core::aabbox3df part;
		bool has = false;
		if (unsigned(child->getType()) == ESNT_COLLADA_MESH) {
			part = child->getBoundingBox();
			child->getRelativeTransformation().transformBoxEx(part);
			has = true;
		} else if (unsigned(child->getType()) == ESNT_COLLADA_NODE) {
			has = static_cast<const CSceneNode*>(child)->computeBoundingBox(part);
		}
		if (!has)
			continue;
		// The first part replaces the box, so whatever the caller passed in does not widen the
		// result.
		if (found)
			box.addInternalBox(part);
		else
			box = part;
		found = true;
	}
	return found;
}

} // namespace collada
} // namespace engine
