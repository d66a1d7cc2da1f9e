#pragma once

namespace engine
{
namespace scene
{

// PENDING(scene): the camera node comes with the scene graph; until then only
// pointers to it pass.
class ICameraSceneNode;

} // namespace scene
} // namespace engine
