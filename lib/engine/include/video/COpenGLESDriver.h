#pragma once
// The OpenGL ES 1.1 driver on EGL. This first form sets up EGL on the
// application's window, clears and presents frames.
// PENDING(video): GL state and materials, textures, drawing and 2D mode.
#include "video/CNullDriver.h"

#include <osp/sgl.h>

namespace engine
{
namespace video
{

class COpenGLESDriver : public CNullDriver
{
public:
	COpenGLESDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer,
	                io::IFileSystem* io, bool antiAlias);

	// EGL set-up and the driver's GL defaults; false when EGL failed.
	bool initDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
	                bool stencilBuffer);

	bool beginScene() override;
	bool endScene() override;
	// glFlush, glFinish and the EGL swap; the argument is ignored.
	bool swapBuffers(int clearFlags = 0) override;
	void clearBuffers(int flags) override;
	void setClearColor(const SColor& color) override;
	const SColor& getClearColor() const override;
	const char16_t* getName() const override;
	E_DRIVER_TYPE getDriverType() const override;

	// Why the last creation failed, as one line; empty after a success.
	static const char* getCreationFailure();

	// Shared with the application, which makes the context current again when it
	// returns to the foreground and tears EGL down at exit.
	static EGLDisplay GLDisplay;
	static EGLSurface GLSurface;
	static EGLContext GLContext;

private:
	bool initWindowsDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
	                       bool stencilBuffer);
	bool genericDriverInit(const core::dimension2d<int>& screenSize, bool stencilBuffer);
	bool fail(const char* what);

	EGLConfig Config;
	SColor ClearColor;
	void* Window;
	bool AntiAlias;
};

} // namespace video
} // namespace engine
