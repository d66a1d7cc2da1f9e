#pragma once
// The one place where the file system, the scene manager and the texture manager
// are made, so that these kinds can be replaced together.

namespace engine
{

namespace io
{
class IFileSystem;
} // namespace io
namespace video
{
class IVideoDriver;
class CNullDriver;
class CTextureManager;
} // namespace video
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui
namespace scene
{
class ISceneManager;
} // namespace scene
class IOSOperator;

class CEngineFactory
{
public:
	// The new factory becomes the process's instance.
	CEngineFactory();
	virtual ~CEngineFactory();

	virtual io::IFileSystem* createFileSystem();
	virtual scene::ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
	                                                 gui::ICursorControl* cursorControl,
	                                                 gui::IGUIEnvironment* guiEnvironment);
	// No GUI environment exists on this system: null.
	virtual gui::IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver,
	                                                   IOSOperator* op);
	// The registry of the driver's textures; the driver owns it.
	virtual video::CTextureManager* createTextureManager(video::CNullDriver* driver);

	// The installed factory, or a default one made on first use.
	static CEngineFactory* getInstance();

private:
	static CEngineFactory* s_Instance;
};

} // namespace engine
