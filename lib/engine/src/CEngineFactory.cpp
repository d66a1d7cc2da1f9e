/*
 * Allocates the engine's default file system, scene manager and texture manager, and gives access
 * to one current factory. Constructing a factory makes it the current one, displacing any earlier
 * one, and getInstance falls back to a built-in default when none is current.
 */
#include "CEngineFactory.h"

#include "io/CFileSystem.h"
#include "scene/CSceneManager.h"
#include "video/CTextureManager.h"

namespace engine
{

CEngineFactory* CEngineFactory::s_Instance = nullptr;

CEngineFactory::CEngineFactory() { s_Instance = this; }

CEngineFactory::~CEngineFactory()
{
	// A factory already displaced by a later one must leave the pointer alone.
	if (s_Instance == this)
		s_Instance = nullptr;
}

io::IFileSystem* CEngineFactory::createFileSystem() { return new (EMH_DEFAULT) io::CFileSystem(); }

scene::ISceneManager* CEngineFactory::createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                                                         gui::ICursorControl* cursorControl,
                                                         gui::IGUIEnvironment* guiEnvironment)
{
	return new (EMH_DEFAULT) scene::CSceneManager(driver, fs, cursorControl, nullptr, guiEnvironment);
}

gui::IGUIEnvironment* CEngineFactory::createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver,
                                                           IOSOperator* op)
{
	(void)fs;
	(void)driver;
	(void)op;
	return nullptr;
}

video::CTextureManager* CEngineFactory::createTextureManager(video::CNullDriver* driver)
{
	return new (EMH_DEFAULT) video::CTextureManager(driver);
}

CEngineFactory* CEngineFactory::getInstance()
{
	if (s_Instance)
		return s_Instance;
	// Built on the first call that finds no current factory; its constructor sets s_Instance too,
	// so later calls return through the branch above.
	static CEngineFactory defaultFactory;
	return &defaultFactory;
}

} // namespace engine
