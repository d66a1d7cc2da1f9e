#pragma once
// The plain node built from a node record of a scene file (or, without a
// record, the group node of a visual scene). Type code 'daen'.
#include "collada/IObject.h"
#include "scene/CEmptySceneNode.h"

namespace engine
{
namespace collada
{

//! Collada node type codes: the multi-character constants 'daen', 'daem',
//! 'daer' and 'daec' (the first character in the highest byte).
const unsigned ESNT_COLLADA_NODE = scene::makeSceneNodeType('n', 'e', 'a', 'd');
const unsigned ESNT_COLLADA_MESH = scene::makeSceneNodeType('m', 'e', 'a', 'd');
const unsigned ESNT_COLLADA_ROOT = scene::makeSceneNodeType('r', 'e', 'a', 'd');
const unsigned ESNT_COLLADA_CAMERA = scene::makeSceneNodeType('c', 'e', 'a', 'd');

class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	CSceneNode(const CColladaDatabase& db, const SNode* record);

	scene::ESCENE_NODE_TYPE getType() const override { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_NODE); }
	//! The record's id; empty without a record.
	const char* getUID() const override;
	const char* getScopeID() const override;
	const char* getUserProperty() const override;
	const char* getUserPropertyStr() const override;

	//! Position, rotation and scale back to the record's; then the children's with `recursive`.
	void resetTransform(bool recursive) override;
	//! The box of the Collada meshes below, in this node's parent's space
	//! (each mesh node's transformed box; group nodes add their children's).
	bool computeBoundingBox(core::aabbox3df& box) const;

	const SNode* getRecord() const { return Record; }

protected:
	const SNode* Record;
};

} // namespace collada
} // namespace engine
