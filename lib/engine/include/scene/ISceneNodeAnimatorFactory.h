#pragma once
// Makes animators by type code or type name, for scene files. The scene
// manager holds one reference on each registered factory and asks them in
// registration order.
#include "IReferenceCounted.h"
#include "scene/ESceneNodeAnimatorTypes.h"

namespace engine
{
namespace scene
{

class ISceneNode;
class ISceneNodeAnimator;

class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
	//! The animator with one reference for the caller, already added to the
	//! target when one is given; null for a type the factory does not make.
	virtual ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) = 0;
	virtual ISceneNodeAnimator* createSceneNodeAnimator(const char* typeName, ISceneNode* target) = 0;
	virtual unsigned getCreatableSceneNodeAnimatorTypeCount() const = 0;
	//! ESNAT_UNKNOWN out of range.
	virtual ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(unsigned index) const = 0;
	//! Null out of range.
	virtual const char* getCreateableSceneNodeAnimatorTypeName(unsigned index) const = 0;
	virtual const char* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const = 0;

	virtual ~ISceneNodeAnimatorFactory() {}
};

} // namespace scene
} // namespace engine
