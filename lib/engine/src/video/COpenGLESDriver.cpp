/*
 * Implements the OpenGL ES 1 driver on top of CCommonGLDriver, adding the EGL setup, the material
 * renderer table, texture creation and the buffer swap. createOpenGLES1Driver builds the object
 * and then initialises it, handing out a driver only if both steps succeed. The EGL handles live
 * in class-wide statics that initWindowsDriver fills and swapBuffers reads, so they are not
 * separate for each driver object. When EGL setup fails, the reason stays in a file-level buffer
 * that outlives the driver.
 */
#include "video/COpenGLESDriver.h"

#include "CCommonGLMaterialRenderers.h"
#include "os/Printer.h"
#include "video/COpenGLESTexture.h"

#include <osp/App.h>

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
	// An absent application or frame yields 0. Going through uintptr_t lets the cast below work
	// whether EGLNativeWindowType is an integer or a pointer.
	const uintptr_t window = frame ? frame->GetNativeWindow() : 0;
	return (EGLNativeWindowType)(window);
}

} // namespace

COpenGLESDriver::COpenGLESDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer,
                                 io::IFileSystem* io, bool lastFlag)
    : CCommonGLDriver(screenSize, window, stencilBuffer, io, lastFlag), Config(nullptr)
{
}

COpenGLESDriver::~COpenGLESDriver()
{
	// Textures go while the driver is whole.
	removeAllTextures();
}

// Returns the shared buffer itself: it must not be freed, and its text changes with the next
// initialisation. It is empty unless the latest EGL setup failed.
const char* COpenGLESDriver::getCreationFailure() { return s_creationFailure; }

bool COpenGLESDriver::fail(const char* what, osp::gl::SglContext& gl)
{
	// Read the error before anything else, because the EGL calls made in teardown would replace
	// it. The string copy keeps the text alive for the formatting below, which cuts a message
	// longer than 255 characters.
	const std::string reason = osp::gl::eglErrorText(sglGetError());
	std::snprintf(s_creationFailure, sizeof(s_creationFailure), "EGL: %s failed: %s", what, reason.c_str());
	os::Printer::log(s_creationFailure, ELL_ERROR);

	// Leave no half-made EGL state for the application to use or tear down.
	osp::gl::destroySglContext(gl);
	// A failed attempt never reaches the assignments in initWindowsDriver, so what is cleared here
	// are handles left from an earlier success.
	GLDisplay = EGL_NO_DISPLAY;
	GLSurface = EGL_NO_SURFACE;
	GLContext = EGL_NO_CONTEXT;
	ExposedData = SExposedVideoData{nullptr, nullptr, nullptr};
	return false;
}

bool COpenGLESDriver::initWindowsDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                        bool vsync, bool stencilBuffer)
{
	(void)screenSize;
	(void)window; // the window is the application frame's, not the one passed in
	(void)bits;
	(void)vsync;
	// Cleared first, so that text found afterwards belongs to this attempt and not to a previous
	// one.
	s_creationFailure[0] = 0;

	// A stencil buffer is asked for only when the driver is made with one,
	// so that its stencil shadows have something to count in.
	osp::gl::SglContext gl;
	// The result is null on success, otherwise the name of the step that failed, which becomes
	// part of the message.
	if (const char* step = osp::gl::createSglContext(gl, applicationWindow(), stencilBuffer))
		return fail(step, gl);

	// Handles are published only once the whole context exists, so a partly built one is never
	// seen through the statics or ExposedData.
	Config = gl.config;
	GLDisplay = gl.display;
	GLSurface = gl.surface;
	GLContext = gl.context;
	ExposedData.Display = GLDisplay;
	ExposedData.Surface = GLSurface;
	ExposedData.Context = GLContext;
	return true;
}

// A material type is used as an index into the renderer list, so the order of registration must
// follow the enum. Counting from 0, the solid types take 0 to 2, the seven lightmap types 3 to 9,
// and the detail map 10. Leaving out or moving one entry would shift all later types to the wrong
// renderer.
void COpenGLESDriver::createMaterialRenderers()
{
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID_2_LAYER(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL(this));

	// One lightmap renderer serves the seven lightmap types.
	IMaterialRenderer* lightmap = new (EMH_DEFAULT) CCommonGLMaterialRenderer_LIGHTMAP(this);
	for (unsigned type = EMT_LIGHTMAP; type <= EMT_LIGHTMAP_LIGHTING_M4; ++type)
		addMaterialRenderer(lightmap);
	// Each add took its own reference, so the one from new is given up once, after the loop and
	// not inside it.
	lightmap->drop();

	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_DETAIL_MAP(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_SPHERE_MAP(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_REFLECTION_2_LAYER(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER(this));

	// The normal-map and parallax-map types share one renderer that only says so.
	IMaterialRenderer* unsupported = new (EMH_DEFAULT) CCommonGLMaterialRenderer_UNSUPPORTED(this);
	for (unsigned type = EMT_NORMAL_MAP_SOLID; type <= EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA; ++type)
		addMaterialRenderer(unsupported);
	unsupported->drop();

	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_ONETEXTURE_BLEND(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA(this));
	addAndDropMaterialRenderer(new (EMH_DEFAULT) CCommonGLMaterialRenderer_2D_ALPHA(this));
}

bool COpenGLESDriver::swapBuffers(int clearFlags)
{
	(void)clearFlags;
	glFlush_1();
	// Blocks until the queued drawing is complete, so the swap presents a finished frame.
	glFinish_1();
	return sglSwapBuffers(GLDisplay, GLSurface) == EGL_TRUE;
}

E_DRIVER_TYPE COpenGLESDriver::getDriverType() const { return EDT_OGLES1_DRIVER; }

ITexture* COpenGLESDriver::createDeviceDependentTexture(IImage* image, const char* name)
{
	return new (EMH_DEFAULT) COpenGLESTexture(image, name, this);
}

ITexture* COpenGLESDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const char* name, bool flag)
{
	(void)flag;
	// The constructor cannot return a failure, so validity is asked for afterwards. An invalid
	// texture is dropped and the caller gets null, as it does when the allocation itself yields
	// null.
	COpenGLESTexture* texture = new (EMH_DEFAULT) COpenGLESTexture(file, name, this);
	if (texture && !texture->isValid()) {
		texture->drop();
		return nullptr;
	}
	return texture;
}

ITexture* COpenGLESDriver::createDeviceDependentRTTexture(const core::dimension2d<int>& size, const char* name,
                                                          bool flagA, bool flagB)
{
	(void)flagA;
	(void)flagB;
	return new (EMH_DEFAULT) COpenGLESTexture(size, name, this, false);
}

IVideoDriver* createOpenGLES1Driver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                    bool stencilBuffer, io::IFileSystem* io, bool vsync, bool antiAlias)
{
	(void)vsync;
	COpenGLESDriver* driver = new (EMH_DEFAULT) COpenGLESDriver(screenSize, window, stencilBuffer, io, antiAlias);
	if (!driver)
		return nullptr;
	// The vsync argument is always false here, whatever the caller requested.
	if (!driver->initDriver(screenSize, window, bits, false, stencilBuffer)) {
		// Dropping the only reference destroys the driver, but text written by fail() can still be
		// read through getCreationFailure.
		driver->drop();
		return nullptr;
	}
	return driver;
}

} // namespace video
} // namespace engine
