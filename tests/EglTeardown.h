// What the application does at exit, for tests that make a GL ES driver: the driver
// leaves EGL to its owner, so a test ends the context, surface and display itself
// before the next test makes its own.
#pragma once

#include "video/COpenGLESDriver.h"

#include <osp/GlSupport.h>
#include <osp/SglContext.h>

namespace testsupport
{

inline void destroyEgl()
{
	using engine::video::COpenGLESDriver;
	osp::gl::SglContext gl{COpenGLESDriver::GLDisplay, nullptr, COpenGLESDriver::GLSurface, COpenGLESDriver::GLContext};
	osp::gl::destroySglContext(gl);
	COpenGLESDriver::GLDisplay = EGL_NO_DISPLAY;
	COpenGLESDriver::GLSurface = EGL_NO_SURFACE;
	COpenGLESDriver::GLContext = EGL_NO_CONTEXT;
}

} // namespace testsupport
