/*
 * Finds out what the GL context can do and answers feature queries from the stored result.
 * initExtensions() needs a current context and must run before the answers mean anything; until
 * then the constructor's cautious defaults hold. It reads the version, has parseExtensions() turn
 * the extension string into bits, and then reads the limits, some of which depend on those bits.
 * The feature queries and dump() read the bits without asking GL again. The active texture unit is
 * also cached here, so that selecting it twice costs one GL call.
 */
#include "video/CCommonGLExtensionHandler.h"

#include "core/fast_atof.h"
#include "os/Printer.h"

#include <cmath>
#include <cstring>
#include <string>

namespace engine
{
namespace video
{

namespace
{

// The extension names the driver looks for, at their bit numbers.
struct SFeatureName
{
	// A bit number, not a mask: 37 would mean bit 5 of the second 32-bit word.
	unsigned Bit;
	const char* Name;
};
const SFeatureName kFeatureNames[] = {
    {CCommonGLExtensionHandler::EGLF_ARB_MULTISAMPLE, "GL_ARB_multisample"},
    {CCommonGLExtensionHandler::EGLF_ARB_POINT_SPRITE, "GL_ARB_point_sprite"},
    {CCommonGLExtensionHandler::EGLF_ARB_TEXTURE_NON_POWER_OF_TWO, "GL_ARB_texture_non_power_of_two"},
    {CCommonGLExtensionHandler::EGLF_EXT_FRAMEBUFFER_OBJECT, "GL_EXT_framebuffer_object"},
    {CCommonGLExtensionHandler::EGLF_EXT_TEXTURE_FILTER_ANISOTROPIC, "GL_EXT_texture_filter_anisotropic"},
    {CCommonGLExtensionHandler::EGLF_OES_FRAMEBUFFER_OBJECT, "GL_OES_framebuffer_object"},
    {CCommonGLExtensionHandler::EGLF_OES_MATRIX_PALETTE, "GL_OES_matrix_palette"},
    {CCommonGLExtensionHandler::EGLF_OES_POINT_SPRITE, "GL_OES_point_sprite"},
    {CCommonGLExtensionHandler::EGLF_OES_TEXTURE_NPOT, "GL_OES_texture_npot"},
};

GLint integer(GLenum pname)
{
	// GL leaves the variable untouched when it rejects the query, so a failure reads as 0 and the
	// caller has to cope with that.
	GLint value = 0;
	glGetIntegerv_1(pname, &value);
	return value;
}

} // namespace

// GL_TEXTURE0 is the active unit of a fresh context for both server and client, so the cached
// values start out in agreement with GL.
CCommonGLExtensionHandler::CCommonGLExtensionHandler()
    : StencilBuffer(false),
      MultiSamplingExtension(false),
      AnisotropyExtension(false),
      MaxTextureUnits(1),
      MaxLights(1),
      MaxIndices(65535),
      MaxAnisotropy(1.0f),
      MaxUserClipPlanes(0),
      MaxPaletteMatrices(0),
      MaxVertexUnits(0),
      Version(0),
      Reserved(0),
      ActiveTexture(GL_TEXTURE0),
      ClientActiveTexture(GL_TEXTURE0),
      FeatureAvailable{}
{
}

const char* CCommonGLExtensionHandler::getFeatureName(unsigned feature)
{
	for (const SFeatureName& f : kFeatureNames)
		if (f.Bit == feature)
			return f.Name;
	return nullptr;
}

void CCommonGLExtensionHandler::parseExtensions(const char* extensions)
{
	// Only names followed by a space are looked at.
	const char* name = extensions;
	for (const char* p = extensions; *p; ++p) {
		if (*p != ' ')
			continue;
		// Names inside the string have no terminator, so the length must match as well as the
		// characters; otherwise a name could match a longer one that begins the same way. A
		// doubled space gives length 0, which matches nothing.
		const size_t length = size_t(p - name);
		for (const SFeatureName& f : kFeatureNames)
			if (std::strlen(f.Name) == length && std::strncmp(f.Name, name, length) == 0) {
				FeatureAvailable[f.Bit / 32] |= 1u << (f.Bit % 32);
				break;
			}
		name = p + 1;
	}
}

void CCommonGLExtensionHandler::initExtensions(bool stencilBuffer)
{
	const char* version = reinterpret_cast<const char*>(glGetString_1(GL_VERSION));
	Version = 0;
	if (version) {
		const char* dot = std::strchr(version, '.');
		if (dot && dot > version) {
			const char* end = std::strchr(dot, ' ');
			// Takes the one digit before the first dot and goes on to the next space: "OpenGL
			// ES-CM 1.1 Build" yields "1.1". The check above keeps dot - 1 inside the string, and
			// a string without a dot leaves Version at 0.
			const std::string number(dot - 1, end ? end : dot + std::strlen(dot));
			const float v = core::fast_atof(number.c_str());
			const float whole = std::floor(v);
			// The tenths are rounded before the ceiling: 1.1f is a hair above 1.1.
			const float tenths = std::ceil((v - whole) * 10.0f - 0.001f);
			// Major times 100 plus the tenths, so 1.1 is stored as 101, the value tested below.
			Version = unsigned(whole) * 100u + unsigned(tenths);
		}
	}
	if (Version >= 101)
		os::Printer::log("OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION);
	else
		os::Printer::log("OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING);

	// Cleared first because parseExtensions() only ever sets bits, and a second call must not keep
	// old ones.
	std::memset(FeatureAvailable, 0, sizeof(FeatureAvailable));
	if (const char* extensions = reinterpret_cast<const char*>(glGetString_1(GL_EXTENSIONS)))
		parseExtensions(extensions);

	StencilBuffer = stencilBuffer;
	// These queries read the parsed bits, so they have to follow parseExtensions().
	MultiSamplingExtension = queryOpenGLFeature(EGLF_ARB_MULTISAMPLE);
	AnisotropyExtension = queryOpenGLFeature(EGLF_EXT_TEXTURE_FILTER_ANISOTROPIC);
	const GLint units = integer(GL_MAX_TEXTURE_UNITS);
	// Held to 1 to 4, the range the driver's per-unit code handles: a failed query gives 1, a
	// device with 8 units gives 4.
	MaxTextureUnits = units < 1 ? 1u : (units > 4 ? 4u : unsigned(units));
	const GLint lights = integer(GL_MAX_LIGHTS);
	MaxLights = lights > 0 ? unsigned(lights) : 0u;
	// The two palette limits are known to GL only with the extension; asking without it would
	// raise a GL error.
	if (queryOpenGLFeature(EGLF_OES_MATRIX_PALETTE)) {
		MaxPaletteMatrices = unsigned(integer(GL_MAX_PALETTE_MATRICES_OES));
		MaxVertexUnits = unsigned(integer(GL_MAX_VERTEX_UNITS_OES));
	} else {
		MaxPaletteMatrices = MaxVertexUnits = 0;
	}
}

bool CCommonGLExtensionHandler::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	switch (int(feature)) {
	case 0:
	case 2:
	case 3:
	case 4:
	case 5:
	case 23: return true;
	// The desktop and the OES name stand for the same ability, so either is enough.
	case EVDF_TEXTURE_NPOT:
		return queryOpenGLFeature(EGLF_ARB_TEXTURE_NON_POWER_OF_TWO) || queryOpenGLFeature(EGLF_OES_TEXTURE_NPOT);
	case EVDF_FRAMEBUFFER_OBJECT:
		return queryOpenGLFeature(EGLF_EXT_FRAMEBUFFER_OBJECT) || queryOpenGLFeature(EGLF_OES_FRAMEBUFFER_OBJECT);
	default: return false;
	}
}

bool CCommonGLExtensionHandler::queryOpenGLFeature(unsigned feature) const
{
	// The range check comes first, so an unknown number gives false instead of reading past the
	// array.
	return feature < EGLF_COUNT && (FeatureAvailable[feature / 32] >> (feature % 32) & 1u) != 0;
}

void CCommonGLExtensionHandler::dump() const
{
	for (const SFeatureName& f : kFeatureNames) {
		std::string line = f.Name;
		line += queryOpenGLFeature(f.Bit) ? " true" : " false";
		os::Printer::log(line.c_str(), ELL_INFORMATION);
	}
}

void CCommonGLExtensionHandler::activeTexture(GLenum unit)
{
	// A unit outside the four is ignored and the previous one stays active, so later calls would
	// still act on that one.
	if (ActiveTexture == unit || unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + 4)
		return;
	glActiveTexture_1(unit);
	ActiveTexture = unit;
}

void CCommonGLExtensionHandler::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                                     GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
	glCompressedTexImage2D_1(target, level, internalFormat, width, height, border, imageSize, data);
}

} // namespace video
} // namespace engine
