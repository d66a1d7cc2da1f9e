#pragma once
// A texture of the GL driver: one GL texture object and how to fill it. Made
// from a software image (scaled to powers of two only when the device needs
// it), from the native "BTEX" container of a PVR texture (its levels go to GL
// as stored), or as a render target that takes its picture by copying the
// colour buffer. Sampling parameters reach GL when the texture is bound.
//
// Ownership: textures are made by the driver and kept by its texture manager.
// A texture keeps no copy of its pixels after creation; lock() makes a
// software image (kept until destruction) whose first contents are undefined.
#include "video/ITexture.h"

#include <osp/gles.h>

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace video
{

class CCommonGLDriver;
class IImage;

class CCommonGLTexture : public ITexture
{
public:
	//! From a decoded image; without a valid image the texture has no GL name.
	CCommonGLTexture(IImage* image, const char* name, CCommonGLDriver* driver);
	//! From an open "BTEX" file; refused files leave the texture without a GL name.
	CCommonGLTexture(io::IReadFile* file, const char* name, CCommonGLDriver* driver);
	//! A render target of the given size, filled by copying the colour buffer.
	CCommonGLTexture(const core::dimension2d<int>& size, const char* name, CCommonGLDriver* driver, bool useDepth);
	~CCommonGLTexture() override;

	void* lock(bool readOnly = false) override;
	void unlock() override;
	const core::dimension2d<int>& getOriginalSize() const override;
	const core::dimension2d<int>& getSize() const override;
	E_DRIVER_TYPE getDriverType() const override;
	unsigned getPitch() const override;
	void regenerateMipMapLevels() override;
	void copyPixelsFromColorBuffer(const core::rect<int>& rect) override;

	GLuint getOpenGLTextureName() const { return TextureName; }
	GLuint getOpenGLDepthTextureName() const { return DepthTextureName; }
	bool isFrameBufferObject() const { return ColorFrameBuffer != 0; }
	bool isValid() const { return TextureName != 0; }
	//! The view port becomes the texture's size.
	void bindRTT();
	//! The lower-left part of the colour buffer becomes the texture.
	void unbindRTT();
	void setIsRenderTarget(bool on);
	//! Sends the dirty sampling parameters; the texture must be bound on the active unit.
	void updateParameters() const;

protected:
	void getImageData(IImage* image);
	void processColorFormat(ECOLOR_FORMAT format, GLint& internalFormat, GLenum& pixelFormat, GLenum& pixelType,
	                        bool& compressed) const;
	void copyTexture(bool newTexture);
	//! Levels 1 and below, each the 2 x 2 mean of the one above, from the software image.
	void uploadMipLevels();

	core::dimension2d<int> OriginalSize;
	CCommonGLDriver* Driver;
	IImage* Image;
	GLuint TextureName;
	GLuint DepthTextureName;
	GLint InternalFormat;
	GLenum PixelFormat;
	GLenum PixelType;
	GLuint ColorFrameBuffer;
	GLuint DepthRenderBuffer;
	GLuint StencilRenderBuffer;
	bool MipmapRegenerationBlocked;
	bool DepthRequested;
	bool ReadOnlyLock;
};

//! The texture of a native file's levels, or 0: reads the rest of the file
//! (after offset bytes), checks it and uploads every level to a new GL
//! texture. size and the formats describe the texture; levelCount its levels.
GLuint loadPVRTexture(io::IReadFile* file, core::dimension2d<int>& size, GLint& internalFormat, GLenum& pixelFormat,
                      GLenum& pixelType, unsigned& levelCount, CCommonGLDriver* driver, unsigned offset);

} // namespace video
} // namespace engine
