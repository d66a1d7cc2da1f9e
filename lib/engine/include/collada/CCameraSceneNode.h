#pragma once
// A camera record as an engine camera: up vector from the file's up axis,
// vertical field of view from the record's horizontal one and aspect, and a
// target 100 units along its local -Z, set at each registration. Type 'daec'.
#include "collada/IObject.h"
#include "scene/CCameraSceneNode.h"

namespace engine
{
namespace collada
{

class CCameraSceneNode : public scene::CCameraSceneNode, public IObject
{
public:
	CCameraSceneNode(const CColladaDatabase& db, const SCamera* camera);

	const char* getUID() const override { return UID; }
	scene::ESCENE_NODE_TYPE getType() const override;
	void OnRegisterSceneNode() override;
	scene::ISceneNode* getTargetNode() const override { return TargetNode; }
	const SCamera* getRecord() const { return Record; }

private:
	const SCamera* Record;
	scene::ISceneNode* TargetNode;
};

} // namespace collada
} // namespace engine
