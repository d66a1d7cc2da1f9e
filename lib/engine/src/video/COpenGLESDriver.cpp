#include "video/COpenGLESDriver.h"

#include "os/Printer.h"

#include <osp/App.h>
#include <osp/gles.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace engine
{
namespace video
{

EGLDisplay COpenGLESDriver::GLDisplay = EGL_NO_DISPLAY;
EGLSurface COpenGLESDriver::GLSurface = EGL_NO_SURFACE;
EGLContext COpenGLESDriver::GLContext = EGL_NO_CONTEXT;

namespace
{

char s_creationFailure[256] = "";

// The native window of the application's frame; 0 while no application runs,
// which the platform's EGL takes as its own window.
EGLNativeWindowType applicationWindow()
{
	Osp::App::Application* app = Osp::App::Application::GetInstance();
	Osp::App::IAppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
	Osp::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
	const uintptr_t window = frame ? frame->GetNativeWindow() : 0;
	return (EGLNativeWindowType)(window);
}

} // namespace

COpenGLESDriver::COpenGLESDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer,
                                 io::IFileSystem* io, bool antiAlias)
	: CNullDriver(io, screenSize), Config(nullptr), Window(window), AntiAlias(antiAlias)
{
	(void)stencilBuffer;
}

const char* COpenGLESDriver::getCreationFailure()
{
	return s_creationFailure;
}

bool COpenGLESDriver::fail(const char* what)
{
	const std::string reason = osp::gl::eglErrorText(sglGetError());
	std::snprintf(s_creationFailure, sizeof(s_creationFailure), "EGL: %s failed: %s", what, reason.c_str());
	os::Printer::log(s_creationFailure, ELL_ERROR);

	// Leave no half-made EGL state for the application to use or tear down.
	if (GLDisplay != EGL_NO_DISPLAY) {
		sglMakeCurrent(GLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (GLContext != EGL_NO_CONTEXT)
			sglDestroyContext(GLDisplay, GLContext);
		if (GLSurface != EGL_NO_SURFACE)
			sglDestroySurface(GLDisplay, GLSurface);
		sglTerminate(GLDisplay);
	}
	GLDisplay = EGL_NO_DISPLAY;
	GLSurface = EGL_NO_SURFACE;
	GLContext = EGL_NO_CONTEXT;
	ExposedData = SExposedVideoData{nullptr, nullptr, nullptr};
	return false;
}

bool COpenGLESDriver::initDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
                                 bool stencilBuffer)
{
	s_creationFailure[0] = 0;
	return initWindowsDriver(screenSize, window, bits, vsync, stencilBuffer) &&
	       genericDriverInit(screenSize, stencilBuffer);
}

bool COpenGLESDriver::initWindowsDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                        bool vsync, bool stencilBuffer)
{
	(void)screenSize;
	(void)window; // the window is the application frame's, not the one passed in
	(void)bits;
	(void)vsync;
	(void)stencilBuffer;

	if (!sglBindAPI(EGL_OPENGL_ES_API))
		return fail("eglBindAPI");

	GLDisplay = sglGetDisplay(EGL_DEFAULT_DISPLAY);
	if (GLDisplay == EGL_NO_DISPLAY)
		return fail("eglGetDisplay");
	if (!sglInitialize(GLDisplay, nullptr, nullptr))
		return fail("eglInitialize");

	const EGLint attributes[] = {
		EGL_RED_SIZE, 5,
		EGL_GREEN_SIZE, 6,
		EGL_BLUE_SIZE, 5,
		EGL_ALPHA_SIZE, 0,
		EGL_DEPTH_SIZE, 16,
		EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
		EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
		EGL_NONE};
	EGLint configCount = 0;
	if (!sglChooseConfig(GLDisplay, attributes, &Config, 1, &configCount))
		return fail("eglChooseConfig");
	if (configCount < 1)
		return fail("eglChooseConfig (no R5G6B5 configuration with a 16-bit depth buffer)");

	GLSurface = sglCreateWindowSurface(GLDisplay, Config, applicationWindow(), nullptr);
	if (GLSurface == EGL_NO_SURFACE)
		return fail("eglCreateWindowSurface");

	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	GLContext = sglCreateContext(GLDisplay, Config, EGL_NO_CONTEXT, contextAttributes);
	if (GLContext == EGL_NO_CONTEXT)
		return fail("eglCreateContext");

	if (!sglMakeCurrent(GLDisplay, GLSurface, GLSurface, GLContext))
		return fail("eglMakeCurrent");

	ExposedData.Display = GLDisplay;
	ExposedData.Surface = GLSurface;
	ExposedData.Context = GLContext;
	return true;
}

bool COpenGLESDriver::genericDriverInit(const core::dimension2d<int>& screenSize, bool stencilBuffer)
{
	(void)stencilBuffer;
	const GLubyte* version = glGetString_1(GL_VERSION);
	std::string line = "Using renderer: ";
	line += version ? reinterpret_cast<const char*>(version) : "";
	os::Printer::log(line.c_str(), ELL_INFORMATION);

	ClearColor = SColor(0, 0, 0, 0);
	glViewport_1(0, 0, screenSize.Width, screenSize.Height);
	glDepthFunc_1(GL_LEQUAL);
	clearBuffers(ECBF_COLOR);
	return true;
}

bool COpenGLESDriver::beginScene()
{
	return CNullDriver::beginScene();
}

bool COpenGLESDriver::endScene()
{
	glFlush_1();
	return CNullDriver::endScene();
}

bool COpenGLESDriver::swapBuffers(int clearFlags)
{
	(void)clearFlags;
	glFlush_1();
	glFinish_1();
	return sglSwapBuffers(GLDisplay, GLSurface) == EGL_TRUE;
}

void COpenGLESDriver::clearBuffers(int flags)
{
	GLbitfield mask = 0;
	if (flags & ECBF_COLOR) {
		const float inv = 1.0f / 255.0f;
		glClearColor_1(ClearColor.R * inv, ClearColor.G * inv, ClearColor.B * inv, ClearColor.A * inv);
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if (flags & ECBF_DEPTH) {
		glDepthMask_1(GL_TRUE);
		glClearDepthf_1(1.0f);
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	if (mask)
		glClear_1(mask);
}

void COpenGLESDriver::setClearColor(const SColor& color)
{
	ClearColor = color;
}

const SColor& COpenGLESDriver::getClearColor() const
{
	return ClearColor;
}

const char16_t* COpenGLESDriver::getName() const
{
	return u"OpenGL ES 1.1";
}

E_DRIVER_TYPE COpenGLESDriver::getDriverType() const
{
	return EDT_OGLES1_DRIVER;
}

IVideoDriver* createOpenGLES1Driver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                    bool stencilBuffer, io::IFileSystem* io, bool vsync, bool antiAlias)
{
	COpenGLESDriver* driver = new (EMH_DEFAULT) COpenGLESDriver(screenSize, window, stencilBuffer, io, antiAlias);
	if (!driver)
		return nullptr;
	if (!driver->initDriver(screenSize, window, bits, false, stencilBuffer)) {
		driver->drop();
		return nullptr;
	}
	return driver;
}

} // namespace video
} // namespace engine
