#pragma once
// What the engine device is created from; the device keeps its own copy.
#include "core/dimension2d.h"
#include "video/EDriverTypes.h"

namespace engine
{

class IEventReceiver;

// The version text of this engine; the application passes the text it was built with.
#define ENGINE_SDK_VERSION "1.4.2"

struct SEngineCreationParameters
{
	SEngineCreationParameters()
	    : DriverType(video::EDT_NULL),
	      WindowSize(800, 480),
	      Bits(32),
	      ZBufferBits(16),
	      Fullscreen(false),
	      Stencilbuffer(false),
	      Vsync(false),
	      AntiAlias(false),
	      Flag1(false),
	      Flag2(false),
	      Value(0),
	      Flag3(false),
	      Flag4(false),
	      Flag5(false),
	      EventReceiver(nullptr),
	      WindowId(nullptr),
	      Value1(-1),
	      Value2(-1),
	      EngineVersion(ENGINE_SDK_VERSION)
	{
	}

	// E_DRIVER_TYPE, kept in one signed byte.
	signed char DriverType;
	core::dimension2d<int> WindowSize;
	// Colour bits, passed to the GL ES driver.
	unsigned char Bits;
	// Carried, not read by the device.
	unsigned char ZBufferBits;
	bool Fullscreen;
	// The three driver flags, handed in this order to the GL ES driver's creation.
	bool Stencilbuffer;
	bool Vsync;
	bool AntiAlias;
	// Carried, not read by the device.
	bool Flag1;
	bool Flag2;
	unsigned int Value;
	bool Flag3;
	bool Flag4;
	bool Flag5;
	// Receives events first; not owned.
	IEventReceiver* EventReceiver;
	// Carried; the device never reads it.
	void* WindowId;
	int Value1;
	int Value2;
	// Compared with the device's own version text; a mismatch is only a warning.
	const char* EngineVersion;
};

} // namespace engine
