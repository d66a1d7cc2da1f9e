#pragma once
// A textured quad that always faces the active camera.
#include "scene/IBillboard.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class IBillboardSceneNode : public IBillboard, public ISceneNode
{
public:
	IBillboardSceneNode(int id, const core::vector3df& position) : ISceneNode(id, position) {}
};

} // namespace scene
} // namespace engine
