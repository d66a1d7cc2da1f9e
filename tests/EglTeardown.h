// What the application does at exit, for tests that make a GL ES driver: the driver
// leaves EGL to its owner, so a test ends the context, surface and display itself
// before the next test makes its own.
#pragma once

#include "video/COpenGLESDriver.h"

#include <osp/GlSupport.h>

namespace testsupport
{

inline void destroyEgl()
{
	using engine::video::COpenGLESDriver;
	if (COpenGLESDriver::GLDisplay != EGL_NO_DISPLAY) {
		sglMakeCurrent(COpenGLESDriver::GLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (COpenGLESDriver::GLContext != EGL_NO_CONTEXT)
			sglDestroyContext(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLContext);
		if (COpenGLESDriver::GLSurface != EGL_NO_SURFACE)
			sglDestroySurface(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLSurface);
		sglTerminate(COpenGLESDriver::GLDisplay);
	}
	COpenGLESDriver::GLDisplay = EGL_NO_DISPLAY;
	COpenGLESDriver::GLSurface = EGL_NO_SURFACE;
	COpenGLESDriver::GLContext = EGL_NO_CONTEXT;
}

} // namespace testsupport
