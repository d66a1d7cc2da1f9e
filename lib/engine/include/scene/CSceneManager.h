#pragma once
// The scene manager; so far it holds the driver, the file system and the cursor
// control it is built from, and no scene.
// PENDING(scene): the node tree, its animation and its render passes.
#include "scene/ISceneManager.h"

namespace engine
{
namespace io
{
class IFileSystem;
} // namespace io
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

class IMeshCache;

class CSceneManager : public ISceneManager
{
public:
	CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
	              IMeshCache* cache = nullptr, gui::IGUIEnvironment* guiEnvironment = nullptr);
	~CSceneManager() override;

	video::IVideoDriver* getVideoDriver() override;
	gui::IGUIEnvironment* getGUIEnvironment() override;
	ICameraSceneNode* getActiveCamera() const override;
	bool postEventFromUser(const SEvent& event) override;

private:
	video::IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	gui::IGUIEnvironment* GUIEnvironment;
	gui::ICursorControl* CursorControl;
	ICameraSceneNode* ActiveCamera;
};

} // namespace scene
} // namespace engine
