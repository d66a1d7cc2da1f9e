#pragma once
// The GL ES driver's texture: CCommonGLTexture with the driver type the
// driver checks (10) and the colour format read back from its GL formats.
#include "video/CCommonGLTexture.h"

namespace engine
{
namespace video
{

class COpenGLESTexture final : public CCommonGLTexture
{
public:
	COpenGLESTexture(IImage* image, const char* name, CCommonGLDriver* driver) : CCommonGLTexture(image, name, driver)
	{
	}
	COpenGLESTexture(io::IReadFile* file, const char* name, CCommonGLDriver* driver)
	    : CCommonGLTexture(file, name, driver)
	{
	}
	COpenGLESTexture(const core::dimension2d<int>& size, const char* name, CCommonGLDriver* driver, bool useDepth)
	    : CCommonGLTexture(size, name, driver, useDepth)
	{
	}

	E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1_DRIVER; }
	//! 10 (no known format) for BGRA and compressed textures.
	ECOLOR_FORMAT getColorFormat() const override;
};

} // namespace video
} // namespace engine
