#pragma once
// Makes scene nodes by type code or by type name, for scene files and for
// ISceneManager::addSceneNode. The scene manager holds one reference on each
// registered factory and asks the newest first, so a later factory can take
// over any type name.
#include "IReferenceCounted.h"
#include "scene/ESceneNodeTypes.h"

namespace engine
{
namespace scene
{

class ISceneNode;

class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
	//! The new node, attached to the parent (the root when null) and held by
	//! the tree, or null.
	virtual ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) = 0;
	virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent = nullptr) = 0;
	virtual unsigned getCreatableSceneNodeTypeCount() const = 0;
	//! ESNT_UNKNOWN out of range.
	virtual ESCENE_NODE_TYPE getCreateableSceneNodeType(unsigned index) const = 0;
	//! Null out of range.
	virtual const char* getCreateableSceneNodeTypeName(unsigned index) const = 0;
	//! Null for a type this factory does not make.
	virtual const char* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const = 0;

	virtual ~ISceneNodeFactory() {}
};

} // namespace scene
} // namespace engine
