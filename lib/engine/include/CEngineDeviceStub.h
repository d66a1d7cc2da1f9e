#pragma once
// The platform-independent part of the engine device: owns the driver, the
// scene manager, the file system, the timer and the other services.
#include "EngineDevice.h"
#include "video/CVideoModeList.h"

namespace engine
{

namespace collada
{
class CResFileManager;
} // namespace collada

class CEngineDeviceStub : public EngineDevice
{
public:
	explicit CEngineDeviceStub(const SEngineCreationParameters& parameters);
	~CEngineDeviceStub() override;

	// Ticks the engine clock; never asks to stop.
	bool run() override;

	video::IVideoDriver* getVideoDriver() override;
	io::IFileSystem* getFileSystem() override;
	gui::IGUIEnvironment* getGUIEnvironment() override;
	scene::ISceneManager* getSceneManager() override;
	gui::ICursorControl* getCursorControl() override;
	ILogger* getLogger() override;
	video::IVideoModeList* getVideoModeList() override;
	IOSOperator* getOSOperator() override;
	ITimer* getTimer() override;

	bool isFullscreen() const override;
	video::ECOLOR_FORMAT getColorFormat() const override;
	const char* getVersion() const override;

	void setEventReceiver(IEventReceiver* receiver) override;
	IEventReceiver* getEventReceiver() override;
	void postEventFromUser(const SEvent& event) override;
	void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) override;
	void setScreenCapture(bool enable) override;

	// The parameters as the device keeps them.
	const SEngineCreationParameters& getCreationParameters() const { return CreationParams; }

protected:
	void createGUIAndScene();
	// Logs a warning when the application was built against another version; false then.
	bool checkVersion(const char* version);

	collada::CResFileManager* ResFileManager;
	video::IVideoDriver* VideoDriver;
	gui::IGUIEnvironment* GUIEnvironment;
	scene::ISceneManager* SceneManager;
	ITimer* Timer;
	gui::ICursorControl* CursorControl;
	IEventReceiver* UserReceiver;
	ILogger* Logger;
	IOSOperator* Operator;
	io::IFileSystem* FileSystem;
	scene::ISceneManager* InputReceivingSceneManager;
	video::CVideoModeList VideoModeList;
	SEngineCreationParameters CreationParams;
};

} // namespace engine
