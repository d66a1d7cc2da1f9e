#pragma once
// A light record as an engine light: ambient, point, spot or directional with
// the record's colour scaled by intensity / 255 and its attenuation and cone.
#include "collada/IObject.h"
#include "scene/CLightSceneNode.h"

namespace engine
{
namespace collada
{

class CLightSceneNode : public scene::CLightSceneNode, public IObject
{
public:
	CLightSceneNode(const CColladaDatabase& db, const SLight* light);

	const char* getUID() const override { return UID; }
	const SLight* getLightID() const { return Record; }

private:
	const SLight* Record;
};

} // namespace collada
} // namespace engine
