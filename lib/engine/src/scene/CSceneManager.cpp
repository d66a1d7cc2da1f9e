#include "scene/CSceneManager.h"

#include "ICursorControl.h"
#include "io/IFileSystem.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
                             IMeshCache* cache, gui::IGUIEnvironment* guiEnvironment)
	: Driver(driver), FileSystem(fs), GUIEnvironment(guiEnvironment), CursorControl(cursorControl),
	  ActiveCamera(nullptr)
{
	(void)cache;
	if (Driver)
		Driver->grab();
	if (FileSystem)
		FileSystem->grab();
	if (CursorControl)
		CursorControl->grab();
	// The GUI environment is never made on this system, so there is no reference to take.
}

CSceneManager::~CSceneManager()
{
	if (CursorControl)
		CursorControl->drop();
	if (FileSystem)
		FileSystem->drop();
	if (Driver)
		Driver->drop();
}

video::IVideoDriver* CSceneManager::getVideoDriver()
{
	return Driver;
}

gui::IGUIEnvironment* CSceneManager::getGUIEnvironment()
{
	return GUIEnvironment;
}

ICameraSceneNode* CSceneManager::getActiveCamera() const
{
	return ActiveCamera;
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
	(void)event;
	return false; // no camera yet
}

} // namespace scene
} // namespace engine
