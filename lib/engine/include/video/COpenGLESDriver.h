#pragma once
// The OpenGL ES 1.1 driver on EGL (driver type 10): the EGL display, surface
// and context on the application's window, presentation, the GL ES textures
// and the 27 built-in material renderers, over the common GL part.
//
// EGL belongs to the application: the driver publishes its three handles in
// the static members below and never tears them down; the application makes
// the context current again after an interruption and tears EGL down at exit.
#include "video/CCommonGLDriver.h"

#include <osp/SglContext.h>
#include <osp/sgl.h>

namespace engine
{
namespace video
{

class COpenGLESDriver : public CCommonGLDriver
{
public:
	COpenGLESDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer, io::IFileSystem* io,
	                bool lastFlag);
	~COpenGLESDriver() override;

	//! glFlush, glFinish and the EGL swap; the argument is ignored.
	bool swapBuffers(int clearFlags = 0) override;
	E_DRIVER_TYPE getDriverType() const override;

	//! A texture from the image, with one reference for the caller, even when
	//! it got no GL texture.
	ITexture* createDeviceDependentTexture(IImage* image, const char* name) override;
	//! A texture from a "BTEX" file, or null when the file is refused.
	ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const char* name, bool flag) override;
	ITexture* createDeviceDependentRTTexture(const core::dimension2d<int>& size, const char* name, bool flagA,
	                                         bool flagB) override;

	//! Why the last creation failed, as one line; empty after a success.
	static const char* getCreationFailure();

	static EGLDisplay GLDisplay;
	static EGLSurface GLSurface;
	static EGLContext GLContext;

protected:
	bool initWindowsDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
	                       bool stencilBuffer) override;
	void createMaterialRenderers() override;

private:
	bool fail(const char* what, osp::gl::SglContext& gl);

	EGLConfig Config;
};

} // namespace video
} // namespace engine
