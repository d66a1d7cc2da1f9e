#pragma once
// The interface through which the game builds and runs a scene. This first form
// carries what the device and the game's start-up need.
// PENDING(scene): the scene graph fills in the rest.
#include "IReferenceCounted.h"
#include "scene/ICameraSceneNode.h"

namespace engine
{

struct SEvent;

namespace video
{
class IVideoDriver;
} // namespace video
namespace gui
{
class IGUIEnvironment;
} // namespace gui

namespace scene
{

class ISceneManager : public virtual IReferenceCounted
{
public:
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
	// The active camera, null when there is none.
	virtual ICameraSceneNode* getActiveCamera() const = 0;
	// Handed to the active camera; false without a camera.
	virtual bool postEventFromUser(const SEvent& event) = 0;

	virtual ~ISceneManager() {}
};

} // namespace scene
} // namespace engine
