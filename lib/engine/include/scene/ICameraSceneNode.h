#pragma once

namespace engine
{
namespace scene
{

// Camera nodes join with the scene graph; until then only pointers to them pass.
class ICameraSceneNode;

} // namespace scene
} // namespace engine
