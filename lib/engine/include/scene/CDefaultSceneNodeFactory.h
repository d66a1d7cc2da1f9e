#pragma once
// The node factory every scene manager registers first: the built-in node
// kinds by their type codes and their names in scene files. It makes nodes
// through the manager's add operations with fixed defaults. It does not hold
// the manager (the manager holds it).
#include "core/array.h"
#include "core/string.h"
#include "scene/ISceneNodeFactory.h"

namespace engine
{
namespace scene
{

class ISceneManager;

class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
	explicit CDefaultSceneNodeFactory(ISceneManager* manager);

	//! Null for unknown codes and for the kinds it cannot make ("text",
	//! "waterSurface", "shadowVolume").
	ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) override;
	//! The name is compared exactly.
	ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent = nullptr) override;
	unsigned getCreatableSceneNodeTypeCount() const override { return SupportedSceneNodeTypes.size(); }
	ESCENE_NODE_TYPE getCreateableSceneNodeType(unsigned index) const override;
	const char* getCreateableSceneNodeTypeName(unsigned index) const override;
	const char* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override;

	struct SSceneNodeTypePair
	{
		SSceneNodeTypePair() : Type(ESNT_UNKNOWN) {}
		SSceneNodeTypePair(ESCENE_NODE_TYPE type, const char* name) : Type(type), TypeName(name) {}

		ESCENE_NODE_TYPE Type;
		core::stringc TypeName;
	};

private:
	ESCENE_NODE_TYPE getTypeFromName(const char* name) const;

	core::array<SSceneNodeTypePair> SupportedSceneNodeTypes;
	ISceneManager* Manager;
};

} // namespace scene
} // namespace engine
