#pragma once
// What the GL implementation offers: the version, the extensions the driver
// looks for, and the limits it reads once at start-up (texture units, lights,
// palette matrices). It also caches the active texture unit, which the driver's
// setters and the material renderers share.
#include "video/EDriverFeatures.h"

#include <osp/gles.h>

#include <cstdint>

namespace engine
{
namespace video
{

class CCommonGLExtensionHandler
{
public:
	//! Bit numbers of the extensions the driver tests; the bit set has
	//! EGLF_COUNT bits, one per entry of the extension table.
	enum EOpenGLFeatures
	{
		EGLF_ARB_MULTISAMPLE = 29,
		EGLF_ARB_POINT_SPRITE = 34,
		EGLF_ARB_TEXTURE_NON_POWER_OF_TWO = 50,
		EGLF_EXT_FRAMEBUFFER_OBJECT = 100,
		EGLF_EXT_TEXTURE_FILTER_ANISOTROPIC = 143,
		EGLF_OES_FRAMEBUFFER_OBJECT = 312,
		EGLF_OES_MATRIX_PALETTE = 314,
		EGLF_OES_POINT_SPRITE = 316,
		EGLF_OES_TEXTURE_NPOT = 339,
		EGLF_COUNT = 357
	};

	//! Multitexturing is always assumed.
	static const bool MultiTextureExtension = true;

	CCommonGLExtensionHandler();

	//! Reads the version, the extension list and the limits of the current context.
	void initExtensions(bool stencilBuffer);

	//! Features 0, 2, 3, 4, 5 and 23 always; 21 and 22 by extension; no others.
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const;
	bool queryOpenGLFeature(unsigned feature) const;
	//! Logs every known extension name with " true" or " false".
	void dump() const;

	//! glActiveTexture when unit (a GL unit enum) differs from the cached one;
	//! units beyond the four the cache keeps are ignored.
	void activeTexture(GLenum unit);
	void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
	                          GLint border, GLsizei imageSize, const void* data);

	//! The cached active unit as an index from 0.
	unsigned getActiveTextureUnit() const { return unsigned(ActiveTexture - GL_TEXTURE0); }

	//! 101 for version 1.1.
	unsigned getVersion() const { return Version; }
	unsigned getMaxTextureUnits() const { return MaxTextureUnits; }
	unsigned getMaxLights() const { return MaxLights; }
	unsigned getMaxPaletteMatrices() const { return MaxPaletteMatrices; }
	unsigned getMaxVertexUnits() const { return MaxVertexUnits; }

	//! The name of an extension bit, or null for a bit the driver has no name for.
	static const char* getFeatureName(unsigned feature);

protected:
	void parseExtensions(const char* extensions);

	bool StencilBuffer;
	bool MultiSamplingExtension;
	bool AnisotropyExtension;
	unsigned MaxTextureUnits;
	unsigned MaxLights;
	unsigned MaxIndices;
	float MaxAnisotropy;
	unsigned MaxUserClipPlanes;
	unsigned MaxPaletteMatrices;
	unsigned MaxVertexUnits;
	unsigned Version;
	unsigned Reserved;
	GLenum ActiveTexture;
	GLenum ClientActiveTexture;
	uint32_t FeatureAvailable[(EGLF_COUNT + 31) / 32];
};

} // namespace video
} // namespace engine
