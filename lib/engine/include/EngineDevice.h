#pragma once
// The root object of the 3D engine: owns the video driver, the scene manager, the
// file system and the timer.
//
// Ownership: createDeviceEx hands its one reference to the caller (the game keeps it
// in CEngine), and the getters answer objects the device keeps; nobody else drops
// them. The device must go while the GL context is still current, before EGL is torn
// down, because the driver releases its GL objects as it goes. Application thread
// only; the device never draws or ticks by itself: the frame loop calls run().
#include "IReferenceCounted.h"
#include "SEngineCreationParameters.h"
#include "video/SColor.h"

namespace engine
{

class ILogger;
class IOSOperator;
class ITimer;
class IEventReceiver;
struct SEvent;

namespace io
{
class IFileSystem;
} // namespace io
namespace video
{
class IVideoDriver;
class IVideoModeList;
} // namespace video
namespace gui
{
class IGUIEnvironment;
class ICursorControl;
} // namespace gui
namespace scene
{
class ISceneManager;
} // namespace scene

class EngineDevice : public virtual IReferenceCounted
{
public:
	// The first device sets up the per-frame scratch heap; the last one releases it.
	EngineDevice();
	virtual ~EngineDevice();

	// Ticks the engine clock; answers false once the device should stop.
	virtual bool run() = 0;
	virtual void yield() = 0;
	virtual void sleep(unsigned timeMs, bool pauseTimer = false) = 0;

	// Getters answer the stored pointers without taking a reference.
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual io::IFileSystem* getFileSystem() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;
	virtual scene::ISceneManager* getSceneManager() = 0;
	virtual gui::ICursorControl* getCursorControl() = 0;
	virtual ILogger* getLogger() = 0;
	virtual video::IVideoModeList* getVideoModeList() = 0;
	virtual IOSOperator* getOSOperator() = 0;
	virtual ITimer* getTimer() = 0;

	virtual void setWindowCaption(const char16_t* text) = 0;
	virtual bool isWindowActive() const = 0;
	virtual bool isWindowFocused() const = 0;
	virtual bool isWindowMinimized() const = 0;
	virtual bool isFullscreen() const = 0;
	virtual video::ECOLOR_FORMAT getColorFormat() const = 0;
	virtual void closeDevice() = 0;
	virtual const char* getVersion() const = 0;

	virtual void setEventReceiver(IEventReceiver* receiver) = 0;
	virtual IEventReceiver* getEventReceiver() = 0;
	virtual void postEventFromUser(const SEvent& event) = 0;
	virtual void setInputReceivingSceneManager(scene::ISceneManager* sceneManager) = 0;
	virtual void setResizeAble(bool resize = false) = 0;
	virtual void setScreenCapture(bool enable) = 0;
};

// The new device with one reference for the caller, or null when the video
// driver asked for could not be created.
EngineDevice* createDeviceEx(const SEngineCreationParameters& parameters);

} // namespace engine
