#pragma once
// The rendering interface of the 3D engine. For now it carries the frame, the
// clearing and the identity of the driver; drawing joins it with the full driver.
#include "IReferenceCounted.h"
#include "core/dimension2d.h"
#include "video/EDriverTypes.h"
#include "video/SColor.h"

namespace engine
{
namespace io
{
class IFileSystem;
} // namespace io

namespace video
{

// Three words a driver exposes: the GL ES driver puts its EGL display, surface
// and context there; the null driver zeros.
struct SExposedVideoData
{
	void* Display;
	void* Surface;
	void* Context;
};

// Bits of clearBuffers.
enum E_CLEAR_BUFFER_FLAG
{
	ECBF_COLOR = 1,
	ECBF_DEPTH = 2
};

class ITexture;

class IVideoDriver : public virtual IReferenceCounted
{
public:
	// Starts a frame; answers true.
	virtual bool beginScene() = 0;
	virtual bool endScene() = 0;
	// Presents the frame; true when it was shown.
	virtual bool swapBuffers(int clearFlags = 0) = 0;
	// Clears the buffers named by E_CLEAR_BUFFER_FLAG bits.
	virtual void clearBuffers(int flags) = 0;
	virtual void setClearColor(const SColor& color) = 0;
	virtual const SColor& getClearColor() const = 0;
	virtual bool beginScene2D() = 0;
	virtual bool endScene2D() = 0;

	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual const core::dimension2d<int>& getScreenSize() const = 0;
	virtual const char16_t* getName() const = 0;
	virtual const SExposedVideoData& getExposedVideoData() = 0;
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	// The texture loaded under this name, or null.
	virtual ITexture* getTexture(const char* name) = 0;

	virtual ~IVideoDriver() {}
};

// A driver that draws nothing (driver type 0).
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize);

// The OpenGL ES 1.1 driver on EGL; null when EGL could not be set up
// (COpenGLESDriver::getCreationFailure tells why).
IVideoDriver* createOpenGLES1Driver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                    bool stencilBuffer, io::IFileSystem* io, bool vsync, bool antiAlias);

} // namespace video
} // namespace engine
