/*
 * Completes the base device for a platform that owns its screen: it adds the operator, a cursor
 * control and the video driver, then the scene manager if the driver came up. Window, sleep and
 * cursor-moving calls do nothing, and the state queries give fixed answers. createDeviceEx is the
 * entry point and turns a missing driver into a null result, unless the null driver was asked for.
 */
#include "CEngineDeviceWin32.h"

#include "COSOperator.h"
#include "os/Printer.h"
#include "video/IVideoDriver.h"

namespace engine
{

CEngineDeviceWin32::CEngineDeviceWin32(const SEngineCreationParameters& parameters)
    : CEngineDeviceStub(parameters), Win32CursorControl(nullptr)
{
	// The phone reports no operating-system version.
	const char16_t* osVersion = u"";
	Operator = new (EMH_DEFAULT) COSOperator(osVersion);
	os::Printer::log(osVersion, ELL_INFORMATION);

	// The platform owns the screen: there is no native window to hand on.
	Win32CursorControl =
	    new (EMH_DEFAULT) CCursorControl(CreationParams.WindowSize, nullptr, CreationParams.Fullscreen);
	// Both pointers name one object with a single reference, which the base destructor drops;
	// dropping Win32CursorControl as well would release it twice.
	CursorControl = Win32CursorControl;

	// The base constructor has already made FileSystem, which the drivers take here. The cursor
	// control must also exist by now, because createGUIAndScene passes it to the scene manager.
	createDriver();

	if (VideoDriver)
		createGUIAndScene();
}

CEngineDeviceWin32::~CEngineDeviceWin32() {}

void CEngineDeviceWin32::createDriver()
{
	// Cases that make no driver leave VideoDriver null, and that null is the only failure signal
	// the constructor and createDeviceEx look at.
	switch (CreationParams.DriverType) {
	case video::EDT_NULL: VideoDriver = video::createNullDriver(FileSystem, CreationParams.WindowSize); break;
	case video::EDT_OGLES1:
		VideoDriver = video::createOpenGLES1Driver(CreationParams.WindowSize, nullptr, CreationParams.Bits,
		                                           CreationParams.Stencilbuffer, FileSystem, CreationParams.Vsync,
		                                           CreationParams.AntiAlias);
		if (!VideoDriver)
			os::Printer::log("Could not create OpenGL driver.", ELL_ERROR);
		break;
	case video::EDT_DIRECT3D8:
		os::Printer::log("DIRECT3D8 Driver was not compiled into this dll. Try another one.", ELL_ERROR);
		break;
	case video::EDT_DIRECT3D9:
		os::Printer::log("DIRECT3D9 Driver was not compiled into this dll. Try another one.", ELL_ERROR);
		break;
	default: os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR); break;
	}
}

void CEngineDeviceWin32::yield() {}

// Returns at once and leaves the timer running, so a loop that paces itself with this call gets no
// delay.
void CEngineDeviceWin32::sleep(unsigned timeMs, bool pauseTimer)
{
	(void)timeMs;
	(void)pauseTimer;
}

void CEngineDeviceWin32::setWindowCaption(const char16_t* text) { (void)text; }

bool CEngineDeviceWin32::isWindowActive() const { return true; }

bool CEngineDeviceWin32::isWindowFocused() const { return true; }

bool CEngineDeviceWin32::isWindowMinimized() const { return false; }

void CEngineDeviceWin32::closeDevice() {}

void CEngineDeviceWin32::setResizeAble(bool resize) { (void)resize; }

// Hides the base version, which returns the address of its list; callers must expect null here.
video::IVideoModeList* CEngineDeviceWin32::getVideoModeList() { return nullptr; }

bool CEngineDeviceWin32::present(video::IImage* image, void* window, core::rect<int>* source)
{
	(void)image;
	(void)window;
	(void)source;
	return true;
}

// The inverses are stored so that getRelativePosition can multiply; a zero side gets 0, which
// avoids a division by zero and makes that relative coordinate 0.
CEngineDeviceWin32::CCursorControl::CCursorControl(const core::dimension2d<int>& windowSize, void* window,
                                                   bool fullscreen)
    : CursorPos(0, 0),
      WindowSize(windowSize),
      InvWindowWidth(windowSize.Width != 0 ? 1.0f / windowSize.Width : 0.0f),
      InvWindowHeight(windowSize.Height != 0 ? 1.0f / windowSize.Height : 0.0f),
      IsVisible(true),
      UseReferenceRect(false),
      ReferenceRect(0, 0, 0, 0)
{
	(void)window;
	(void)fullscreen;
}

void CEngineDeviceWin32::CCursorControl::setVisible(bool visible)
{
	IsVisible = visible;
	// Integer arguments select the integer overload, so no scaling takes place.
	setPosition(CursorPos.X, CursorPos.Y);
}

bool CEngineDeviceWin32::CCursorControl::isVisible() const { return IsVisible; }

void CEngineDeviceWin32::CCursorControl::setPosition(const core::position2d<float>& position)
{
	setPosition(position.X, position.Y);
}

// Scales fractions to pixels: x = 0.25 on a window 800 wide gives 200. With a reference rectangle,
// its size replaces the window's and its top left corner is added.
void CEngineDeviceWin32::CCursorControl::setPosition(float x, float y)
{
	// Only finite values in range convert to int without undefined behaviour;
	// the integer form does nothing anyway.
	const auto toInt = [](float v, int extent) {
		const float scaled = v * static_cast<float>(extent);
		// NaN fails both comparisons and so becomes 0, as do values outside the int range.
		return (scaled > -2147483648.0f && scaled < 2147483648.0f) ? static_cast<int>(scaled) : 0;
	};
	if (UseReferenceRect)
		setPosition(toInt(x, ReferenceRect.getWidth()) + ReferenceRect.TopLeft.X,
		            toInt(y, ReferenceRect.getSize().Height) + ReferenceRect.TopLeft.Y);
	else
		setPosition(toInt(x, WindowSize.Width), toInt(y, WindowSize.Height));
}

void CEngineDeviceWin32::CCursorControl::setPosition(const core::position2d<int>& position)
{
	setPosition(position.X, position.Y);
}

void CEngineDeviceWin32::CCursorControl::setPosition(int x, int y)
{
	// The platform has no pointer to move.
	(void)x;
	(void)y;
}

core::position2d<int> CEngineDeviceWin32::CCursorControl::getPosition() { return CursorPos; }

core::position2d<float> CEngineDeviceWin32::CCursorControl::getRelativePosition()
{
	if (!UseReferenceRect)
		return core::position2d<float>(CursorPos.X * InvWindowWidth, CursorPos.Y * InvWindowHeight);
	const int width = ReferenceRect.getWidth();
	const int height = ReferenceRect.getSize().Height;
	return core::position2d<float>(width != 0 ? CursorPos.X / static_cast<float>(width) : 0.0f,
	                               height != 0 ? CursorPos.Y / static_cast<float>(height) : 0.0f);
}

void CEngineDeviceWin32::CCursorControl::setReferenceRect(core::rect<int>* rect)
{
	if (!rect) {
		UseReferenceRect = false;
		return;
	}
	// Works on a copy, so the size adjustments below don't touch the caller's rectangle, and later
	// changes to that one have no effect until it is set again.
	ReferenceRect = *rect;
	UseReferenceRect = true;
	// Keep the rectangle's width and height even and non-zero.
	const int height = ReferenceRect.getSize().Height;
	if (height == 0 || height % 2 != 0)
		++ReferenceRect.BottomRight.Y;
	const int width = ReferenceRect.getWidth();
	if (width == 0 || width % 2 != 0)
		++ReferenceRect.BottomRight.X;
}

EngineDevice* createDeviceEx(const SEngineCreationParameters& parameters)
{
	CEngineDeviceWin32* device = new (EMH_DEFAULT) CEngineDeviceWin32(parameters);
	if (!device)
		return nullptr;
	// A device without a driver has no scene manager either, so it is dropped here and the caller
	// gets null. On success the caller receives the reference from new and must drop it.
	if (!device->getVideoDriver() && parameters.DriverType != video::EDT_NULL) {
		device->closeDevice();
		device->run();
		device->drop();
		return nullptr;
	}
	return device;
}

} // namespace engine
