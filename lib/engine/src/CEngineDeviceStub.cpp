/*
 * Builds and holds the platform-neutral part of a device: timer, logger, file system, resource
 * manager and, once a driver exists, the scene manager. The constructor leaves the driver, cursor
 * control and operator null for a derived class to fill in, after which createGUIAndScene can hand
 * them to the scene manager. The destructor drops whatever was set, so a device whose setup
 * stopped halfway can still be destroyed. User events go to the receiver first and reach a scene
 * manager only if it declines them.
 */
#include "CEngineDeviceStub.h"

#include "CEngineFactory.h"
#include "CTimer.h"
#include "ICursorControl.h"
#include "IEventReceiver.h"
#include "IOSOperator.h"
#include "collada/CResFileManager.h"
#include "io/IFileSystem.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <cstring>
#include <string>

namespace engine
{

CEngineDeviceStub::CEngineDeviceStub(const SEngineCreationParameters& parameters)
    : ResFileManager(nullptr),
      VideoDriver(nullptr),
      GUIEnvironment(nullptr),
      SceneManager(nullptr),
      Timer(nullptr),
      CursorControl(nullptr),
      UserReceiver(parameters.EventReceiver),
      Logger(nullptr),
      Operator(nullptr),
      FileSystem(nullptr),
      InputReceivingSceneManager(nullptr),
      CreationParams(parameters)
{
	CreationParams.EngineVersion = ENGINE_SDK_VERSION;

	ResFileManager = new (EMH_DEFAULT) collada::CResFileManager(this);

	Timer = new (EMH_DEFAULT) CTimer();
	os::Timer::initTimer();

	// The device takes its own reference on the global logger; with none installed, Logger stays
	// null and getLogger returns null.
	if (os::Printer::Logger) {
		os::Printer::Logger->grab();
		Logger = os::Printer::Logger;
	}

	FileSystem = CEngineFactory::getInstance()->createFileSystem();

	os::Printer::log("Engine version " ENGINE_SDK_VERSION, ELL_INFORMATION);
	// Passes the caller's string, because CreationParams.EngineVersion now holds the library's own
	// version and would always match. The result is ignored, so a mismatch warns but doesn't stop
	// construction.
	checkVersion(parameters.EngineVersion);
}

CEngineDeviceStub::~CEngineDeviceStub()
{
	if (FileSystem)
		FileSystem->drop();
	if (VideoDriver)
		VideoDriver->drop();
	if (SceneManager)
		SceneManager->drop();
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	if (CursorControl)
		CursorControl->drop();
	if (Operator)
		Operator->drop();
	CursorControl = nullptr;
	if (Timer)
		Timer->drop();
	// The global pointer is cleared only when this drop reports the last reference gone and it
	// still names the same logger; otherwise later log calls would use a destroyed object.
	if (Logger && Logger->drop() && os::Printer::Logger == Logger)
		os::Printer::Logger = nullptr;
	if (ResFileManager)
		ResFileManager->drop();
}

bool CEngineDeviceStub::checkVersion(const char* version)
{
	if (version && std::strcmp(version, ENGINE_SDK_VERSION) == 0)
		return true;
	std::string message = "Warning: The library version of the engine (" ENGINE_SDK_VERSION
	                      ") does not match the version the application was compiled with (";
	// A null version counts as a mismatch and prints as empty text, since appending a null pointer
	// to a std::string is undefined.
	message += version ? version : "";
	message += "). This may cause problems.";
	os::Printer::log(message.c_str(), ELL_WARNING);
	return false;
}

void CEngineDeviceStub::createGUIAndScene()
{
	SceneManager =
	    CEngineFactory::getInstance()->createSceneManager(VideoDriver, FileSystem, CursorControl, GUIEnvironment);
	setEventReceiver(UserReceiver);
}

bool CEngineDeviceStub::run()
{
	os::Timer::tick();
	return true;
}

video::IVideoDriver* CEngineDeviceStub::getVideoDriver() { return VideoDriver; }

io::IFileSystem* CEngineDeviceStub::getFileSystem() { return FileSystem; }

gui::IGUIEnvironment* CEngineDeviceStub::getGUIEnvironment() { return GUIEnvironment; }

scene::ISceneManager* CEngineDeviceStub::getSceneManager() { return SceneManager; }

gui::ICursorControl* CEngineDeviceStub::getCursorControl() { return CursorControl; }

ILogger* CEngineDeviceStub::getLogger() { return Logger; }

video::IVideoModeList* CEngineDeviceStub::getVideoModeList() { return &VideoModeList; }

IOSOperator* CEngineDeviceStub::getOSOperator() { return Operator; }

ITimer* CEngineDeviceStub::getTimer() { return Timer; }

bool CEngineDeviceStub::isFullscreen() const { return CreationParams.Fullscreen; }

video::ECOLOR_FORMAT CEngineDeviceStub::getColorFormat() const { return video::ECF_R5G6B5; }

const char* CEngineDeviceStub::getVersion() const { return ENGINE_SDK_VERSION; }

// No reference is taken, so the receiver must outlive the device or be replaced by null first.
void CEngineDeviceStub::setEventReceiver(IEventReceiver* receiver)
{
	// The logger interface takes no receiver and no GUI environment exists, so
	// the device is the only holder.
	UserReceiver = receiver;
}

IEventReceiver* CEngineDeviceStub::getEventReceiver() { return UserReceiver; }

void CEngineDeviceStub::postEventFromUser(const SEvent& event)
{
	if (UserReceiver && UserReceiver->OnEvent(event))
		return;
	scene::ISceneManager* receiver = InputReceivingSceneManager ? InputReceivingSceneManager : SceneManager;
	if (receiver)
		receiver->postEventFromUser(event);
}

void CEngineDeviceStub::setInputReceivingSceneManager(scene::ISceneManager* sceneManager)
{
	// Take the new reference first so that setting the same manager again keeps it alive.
	if (sceneManager)
		sceneManager->grab();
	if (InputReceivingSceneManager)
		InputReceivingSceneManager->drop();
	// Null ends the redirection: postEventFromUser then falls back to SceneManager.
	InputReceivingSceneManager = sceneManager;
}

void CEngineDeviceStub::setScreenCapture(bool enable) { (void)enable; }

} // namespace engine
