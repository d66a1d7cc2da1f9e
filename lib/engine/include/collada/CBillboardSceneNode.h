#pragma once
// A node record with a billboard record: a group node that turns itself
// towards the active camera whenever its absolute transformation is
// computed, freely or about its up axis only. Renders nothing.
#include "collada/CSceneNode.h"

namespace engine
{
namespace collada
{

class CBillboardSceneNode : public CSceneNode
{
public:
	CBillboardSceneNode(const CColladaDatabase& db, const SNode* record);

	void updateAbsolutePosition(bool recursive = false) override;

private:
	const SBillboard* Billboard;
};

} // namespace collada
} // namespace engine
