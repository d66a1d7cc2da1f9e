// One engine device with the GL ES driver for a whole benchmark run, torn down with
// its EGL objects at exit so the next process finds Mesa clean.
#pragma once

#include "EngineDevice.h"
#include "video/COpenGLESDriver.h"

namespace bench
{

struct GLDevice
{
	engine::EngineDevice* device = nullptr;
	engine::video::IVideoDriver* driver = nullptr;

	GLDevice()
	{
		engine::SEngineCreationParameters parameters;
		parameters.DriverType = engine::video::EDT_OGLES1;
		device = engine::createDeviceEx(parameters);
		driver = device ? device->getVideoDriver() : nullptr;
	}
	~GLDevice()
	{
		if (device)
			device->drop();
		using engine::video::COpenGLESDriver;
		if (COpenGLESDriver::GLDisplay == EGL_NO_DISPLAY)
			return;
		sglMakeCurrent(COpenGLESDriver::GLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		sglDestroyContext(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLContext);
		sglDestroySurface(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLSurface);
		sglTerminate(COpenGLESDriver::GLDisplay);
	}
	GLDevice(const GLDevice&) = delete;
	GLDevice& operator=(const GLDevice&) = delete;
};

inline GLDevice& device()
{
	static GLDevice d;
	return d;
}

} // namespace bench
