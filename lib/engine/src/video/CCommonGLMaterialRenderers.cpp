/*
 * Sets up fixed-function OpenGL ES state for the built-in material kinds: texture combiners,
 * generated texture coordinates, blending and alpha testing. A setter first hands both materials
 * to setTexturesAndBasicStates, and many go on to their own state only when that returns true;
 * those whose settings hang on a parameter or flag go on regardless. Two-layer kinds put their
 * second step on texture unit 1, and do so only if the driver reports multitexturing. GL keeps
 * such state until it is changed, so the unset methods undo settings that would otherwise carry
 * over into the next material.
 */
#include "CCommonGLMaterialRenderers.h"

#include "os/Printer.h"
#include "video/CCommonGLDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{

namespace
{

// Unit 1 (made active) combines layer 1 with what unit 0 gave: op(previous, texture).
void combineUnit1(CCommonGLDriver* driver, GLint op)
{
	// Combiner settings belong to the active unit, so the switch has to come first. Unit 1 is
	// still active on return; the caller decides whether to go back to unit 0.
	driver->activeTexture(GL_TEXTURE1);
	driver->setTexEnvMode(GL_COMBINE);
	driver->setCombineRGB(op);
	driver->setSourceRGB(0, GL_PREVIOUS);
	driver->setSourceRGB(1, GL_TEXTURE);
}

// Unit 1 back to plain modulation, unit 0 active again.
void modulateUnit1(CCommonGLDriver* driver)
{
	driver->activeTexture(GL_TEXTURE1);
	driver->setTexEnvMode(GL_MODULATE);
	// Callers may set unit 0 state straight after this, as the lightmap renderer does when it is
	// unset.
	driver->activeTexture(GL_TEXTURE0);
}

} // namespace

// Texture times vertex colour on one unit. When setTexturesAndBasicStates returns false the
// environment mode is left as it stands.
void CCommonGLMaterialRenderer_SOLID::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                    bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	if (setTexturesAndBasicStates(material, lastMaterial, resetAll, 1))
		Driver->setTexEnvMode(GL_MODULATE);
}

// GL_INTERPOLATE gives source0 * source2 + source1 * (1 - source2). In the plain form source 2 is
// vertex alpha, so 0.25 shows a quarter of layer 0 and three quarters of layer 1. In the decal
// form it is layer 1's own alpha, and sources 0 and 1 trade places so that alpha 1 shows layer 1
// alone.
void CCommonGLMaterialRenderer_SOLID_2_LAYER::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                            bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 2) || !Driver->queryFeature(EVDF_MULTITEXTURE))
		return;
	Driver->activeTexture(GL_TEXTURE1);
	Driver->setTexEnvMode(GL_COMBINE);
	// The outgoing alpha is the vertex alpha unchanged; neither layer's alpha reaches it.
	Driver->setCombineAlpha(GL_REPLACE);
	Driver->setSourceAlpha(0, GL_PRIMARY_COLOR);
	Driver->setCombineRGB(GL_INTERPOLATE);
	Driver->setSourceRGB(0, Decal ? GL_TEXTURE : GL_PREVIOUS);
	Driver->setSourceRGB(1, Decal ? GL_PREVIOUS : GL_TEXTURE);
	Driver->setSourceRGB(2, Decal ? GL_TEXTURE : GL_PRIMARY_COLOR);
	// Makes source 2 deliver its alpha as the weight; with GL_SRC_COLOR each colour channel would
	// be weighted by itself.
	Driver->setOperandRGB(2, GL_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_SOLID_2_LAYER::onUnsetMaterial()
{
	Driver->activeTexture(GL_TEXTURE1);
	// The operand is state of unit 1, so it is reset while that unit is active, before
	// modulateUnit1 switches to unit 0.
	Driver->setOperandRGB(2, GL_SRC_COLOR);
	modulateUnit1(Driver);
}

// Unit 0 yields the base colour and unit 1 applies the light map to it. The material type picks
// three things: whether vertex lighting counts, whether the map is added or multiplied, and the
// final scale.
void CCommonGLMaterialRenderer_LIGHTMAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                       bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 2))
		return;
	const unsigned type = material.MaterialType;
	const bool lit =
	    type == EMT_LIGHTMAP_LIGHTING || type == EMT_LIGHTMAP_LIGHTING_M2 || type == EMT_LIGHTMAP_LIGHTING_M4;
	// GL_REPLACE drops the vertex colour, so the unlit types take their brightness from the light
	// map alone. This is set before the multitexture test, so it holds without a second unit too.
	Driver->setTexEnvMode(lit ? GL_MODULATE : GL_REPLACE);
	if (!Driver->queryFeature(EVDF_MULTITEXTURE))
		return;
	// GL_ADD_SIGNED is previous + texel - 0.5: a map texel of 0.5 changes nothing, 0.75 brightens
	// by 0.25 and 0.25 darkens by as much.
	combineUnit1(Driver, type == EMT_LIGHTMAP_ADD ? GL_ADD_SIGNED : GL_MODULATE);
	Driver->setCombineAlpha(GL_MODULATE);
	// Both alpha sources are the previous unit, so the light map's own alpha plays no part.
	Driver->setSourceAlpha(0, GL_PREVIOUS);
	Driver->setSourceAlpha(1, GL_PREVIOUS);
	float scale = 1.0f;
	if (type == EMT_LIGHTMAP_M2 || type == EMT_LIGHTMAP_LIGHTING_M2)
		scale = 2.0f;
	else if (type == EMT_LIGHTMAP_M4 || type == EMT_LIGHTMAP_LIGHTING_M4)
		scale = 4.0f;
	// The scale multiplies the combined colour before it is clamped to 1. With the M4 types a base
	// of 0.5 and a map texel of 0.25 give 0.125 * 4 = 0.5. The types without a factor set 1
	// explicitly.
	Driver->setRGBScale(scale);
}

void CCommonGLMaterialRenderer_LIGHTMAP::onUnsetMaterial()
{
	Driver->activeTexture(GL_TEXTURE1);
	// The scale is reset while unit 1 is active; left at 2 or 4 it would brighten the next
	// material that combines on that unit.
	Driver->setRGBScale(1.0f);
	modulateUnit1(Driver);
	// Unit 0 is active again here, and this takes back the GL_REPLACE of the unlit types.
	Driver->setTexEnvMode(GL_MODULATE);
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                         bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 2) || !Driver->queryFeature(EVDF_MULTITEXTURE))
		return;
	// A mid-grey detail texel (0.5) leaves the base as it is, while lighter and darker ones push
	// it up or down.
	combineUnit1(Driver, GL_ADD_SIGNED);
	Driver->activeTexture(GL_TEXTURE0);
}

void CCommonGLMaterialRenderer_DETAIL_MAP::onUnsetMaterial() { modulateUnit1(Driver); }

// The sphere-map coordinates are generated for unit 0, so the mesh's own texture coordinates are
// not what places the texture.
void CCommonGLMaterialRenderer_SPHERE_MAP::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                         bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	if (setTexturesAndBasicStates(material, lastMaterial, resetAll, 1))
		Driver->setTexGen(0, ETGT_SIMPLE_SPHERE_MAP);
}

void CCommonGLMaterialRenderer_SPHERE_MAP::onUnsetMaterial() { Driver->setTexGen(0, ETGT_NONE); }

// Adds the layer 1 reflection to unit 0's colour, clamped at 1: 0.7 + 0.5 gives 1. Shared with the
// transparent reflection renderer, which blends the sum afterwards.
void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::setReflectionUnit()
{
	combineUnit1(Driver, GL_ADD);
	Driver->setTexGen(1, ETGT_SIMPLE_SPHERE_MAP);
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::unsetReflectionUnit()
{
	// Generation goes off before modulateUnit1, whose last step makes unit 0 active for the next
	// material.
	Driver->setTexGen(1, ETGT_NONE);
	modulateUnit1(Driver);
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onSetMaterial(const SMaterial& material,
                                                                 const SMaterial& lastMaterial, bool resetAll,
                                                                 IMaterialRendererServices* services)
{
	(void)services;
	if (setTexturesAndBasicStates(material, lastMaterial, resetAll, 2) && Driver->queryFeature(EVDF_MULTITEXTURE))
		setReflectionUnit();
}

void CCommonGLMaterialRenderer_REFLECTION_2_LAYER::onUnsetMaterial() { unsetReflectionUnit(); }

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onSetMaterial(const SMaterial& material,
                                                                    const SMaterial& lastMaterial, bool resetAll,
                                                                    IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 1))
		return;
	Driver->setTexEnvMode(GL_MODULATE);
	// Adds the source, weighted by its alpha, to what is already drawn: 0.4 at alpha 0.5 over 0.3
	// gives 0.5. The picture can only get brighter.
	enableBlend(GL_SRC_ALPHA, GL_ONE);
}

void CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR::onUnsetMaterial() { glDisable_1(GL_BLEND); }

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onSetMaterial(const SMaterial& material,
                                                                        const SMaterial& lastMaterial, bool resetAll,
                                                                        IMaterialRendererServices* services)
{
	(void)services;
	// Returns early only if the basic states need no follow-up and parameter 0 is also unchanged;
	// a material that differs just in that parameter still runs the setup.
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 1) &&
	    material.TypeParams[0] == lastMaterial.TypeParams[0])
		return;
	Driver->setTexEnvMode(GL_COMBINE);
	Driver->setCombineRGB(GL_MODULATE);
	Driver->setSourceRGB(0, GL_TEXTURE);
	Driver->setSourceRGB(1, GL_PREVIOUS);
	Driver->setCombineAlpha(GL_REPLACE);
	// Alpha comes from the texture alone, so vertex alpha has no effect here, while the vertex
	// colour still tints the RGB.
	Driver->setSourceAlpha(0, GL_TEXTURE);
	if (AlphaTest) {
		glEnable_1(GL_ALPHA_TEST);
	} else {
		enableBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	}
}

void CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL::onUnsetMaterial()
{
	// AlphaTest is fixed at construction, so this branch matches the one taken when the state was
	// enabled.
	if (AlphaTest)
		glDisable_1(GL_ALPHA_TEST);
	else
		glDisable_1(GL_BLEND);
}

void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onSetMaterial(const SMaterial& material,
                                                                       const SMaterial& lastMaterial, bool resetAll,
                                                                       IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 1))
		return;
	Driver->setTexEnvMode(GL_COMBINE);
	Driver->setCombineAlpha(GL_REPLACE);
	// Alpha comes from the vertex alone and the texture's alpha is ignored.
	Driver->setSourceAlpha(0, GL_PRIMARY_COLOR);
	Driver->setCombineRGB(GL_MODULATE);
	Driver->setSourceRGB(0, GL_PRIMARY_COLOR);
	Driver->setSourceRGB(1, GL_TEXTURE);
	// The source colour is added in full, not weighted by its alpha: 0.5 at alpha 0.5 over 0.4
	// gives 0.5 + 0.4 * 0.5 = 0.7. Vertex colours must therefore already carry their alpha weight.
	enableBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA::onUnsetMaterial()
{
	// The combiner sources outlive a change of environment mode, so they are put back one by one
	// and not just hidden behind GL_MODULATE.
	Driver->activeTexture(GL_TEXTURE0);
	Driver->setTexEnvMode(GL_MODULATE);
	Driver->setCombineAlpha(GL_MODULATE);
	Driver->setSourceAlpha(0, GL_TEXTURE);
	Driver->setSourceAlpha(1, GL_PREVIOUS);
	Driver->setCombineRGB(GL_MODULATE);
	Driver->setSourceRGB(0, GL_TEXTURE);
	Driver->setSourceRGB(1, GL_PREVIOUS);
	glDisable_1(GL_BLEND);
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onSetMaterial(const SMaterial& material,
                                                                             const SMaterial& lastMaterial,
                                                                             bool resetAll,
                                                                             IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 2))
		return;
	if (Driver->queryFeature(EVDF_MULTITEXTURE))
		setReflectionUnit();
	// Gives source + destination * (1 - source), so 0.5 over 0.5 is 0.75 and the sum cannot pass
	// 1. Blending is set even when the driver has no second unit for the reflection.
	enableBlend(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
}

void CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER::onUnsetMaterial()
{
	unsetReflectionUnit();
	glDisable_1(GL_BLEND);
}

// Touches no GL state, so whatever was set before stays in force; the only effect is a warning for
// each call.
void CCommonGLMaterialRenderer_UNSUPPORTED::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                          bool resetAll, IMaterialRendererServices* services)
{
	(void)material;
	(void)lastMaterial;
	(void)resetAll;
	(void)services;
	os::Printer::log("Unsupported material renderer", ELL_WARNING);
}

// The factor is an index into the table, whose order must stay that of the packed factor values.
// The bound test matters because a packed byte can hold up to 255.
GLenum CCommonGLMaterialRenderer_ONETEXTURE_BLEND::getGLBlend(unsigned factor)
{
	// A factor and its one-minus a line (the formatter would give each a line).
	// clang-format off
	static const GLenum kFactors[11] = {GL_ZERO,      GL_ONE,
	                                    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
	                                    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
	                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
	                                    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
	                                    GL_SRC_ALPHA_SATURATE};
	// clang-format on
	return factor < 11 ? kFactors[factor] : GL_ZERO;
}

// Indices 6 to 10 of the table in getGLBlend: source alpha, destination alpha, their one-minus
// forms and the saturate factor. A change to that table has to be matched here.
bool CCommonGLMaterialRenderer_ONETEXTURE_BLEND::getTexelAlpha(unsigned factor) { return factor >= 6 && factor <= 10; }

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                               bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	// The result is ignored on purpose of the parameter: the blend setup below is redone on each
	// call, so a change in the packed value cannot be missed.
	setTexturesAndBasicStates(material, lastMaterial, resetAll, 1);
	// The parameter comes from content: converted with saturation, NaN as 0.
	const float param = material.TypeParams[0];
	// Converting a float outside the unsigned range is undefined, hence both limits. The upper
	// constant rounds to 4294967296 as a float, and the largest float below it, 4294967040, still
	// fits. The negated test sends NaN as well as negatives to 0.
	const unsigned packed = !(param >= 0.0f) ? 0u : (param >= 4294967295.0f ? 0xFFFFFFFFu : unsigned(param));
	// A parameter of 67079 is 0x010607: destination 7 (one minus source alpha), source 6 (source
	// alpha) and modulation 1, which is ordinary alpha blending. All 24 bits used here fit a float
	// exactly.
	const unsigned destination = packed & 0xFFu;
	const unsigned source = (packed >> 8) & 0xFFu;
	const unsigned modulation = (packed >> 16) & 0xFFu;

	Driver->setTexEnvMode(GL_COMBINE);
	Driver->setCombineRGB(GL_MODULATE);
	Driver->setSourceRGB(0, GL_TEXTURE);
	Driver->setRGBScale(float(modulation));
	enableBlend(getGLBlend(source), getGLBlend(destination));
	// If either factor reads alpha, the texture's alpha is passed on unmodified. On unit 0
	// GL_PREVIOUS and GL_PRIMARY_COLOR both mean the vertex colour, so the RGB result is the same
	// in both branches.
	if (getTexelAlpha(source) || getTexelAlpha(destination)) {
		Driver->setCombineAlpha(GL_REPLACE);
		Driver->setSourceAlpha(0, GL_TEXTURE);
		Driver->setSourceRGB(1, GL_PRIMARY_COLOR);
	} else {
		Driver->setSourceRGB(1, GL_PREVIOUS);
	}
}

void CCommonGLMaterialRenderer_ONETEXTURE_BLEND::onUnsetMaterial()
{
	Driver->activeTexture(GL_TEXTURE0);
	Driver->setTexEnvMode(GL_MODULATE);
	Driver->setRGBScale(1.0f);
	Driver->setSourceRGB(1, GL_PREVIOUS);
	glDisable_1(GL_BLEND);
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onSetMaterial(const SMaterial& material,
                                                                               const SMaterial& lastMaterial,
                                                                               bool resetAll,
                                                                               IMaterialRendererServices* services)
{
	(void)services;
	if (!setTexturesAndBasicStates(material, lastMaterial, resetAll, 1))
		return;
	// Modulation multiplies the alphas too, so a texel and a vertex at 0.5 each blend with 0.25.
	Driver->setTexEnvMode(GL_MODULATE);
	enableBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA::onUnsetMaterial() { glDisable_1(GL_BLEND); }

void CCommonGLMaterialRenderer_2D_ALPHA::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                       bool resetAll, IMaterialRendererServices* services)
{
	(void)services;
	enableBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	// The result is ignored because the two alpha flags read next can call for a different
	// combiner setup.
	setTexturesAndBasicStates(material, lastMaterial, resetAll, 1);
	const bool textureAlpha = material.getFlag(EMF_2D_USE_TEXTURE_ALPHA);
	const bool vertexAlpha = material.getFlag(EMF_2D_USE_VERTEX_ALPHA);
	// With both flags set, or neither, plain modulation multiplies texture and vertex alpha. With
	// just one set, the combiner below passes that alpha alone, and the colour is texture times
	// vertex colour in each case.
	if (textureAlpha == vertexAlpha) {
		Driver->setTexEnvMode(GL_MODULATE);
		return;
	}
	Driver->setTexEnvMode(GL_COMBINE);
	Driver->setCombineAlpha(GL_REPLACE);
	Driver->setSourceAlpha(0, textureAlpha ? GL_TEXTURE : GL_PRIMARY_COLOR);
	Driver->setCombineRGB(GL_MODULATE);
	Driver->setSourceRGB(0, GL_TEXTURE);
	Driver->setSourceRGB(1, GL_PRIMARY_COLOR);
}

void CCommonGLMaterialRenderer_2D_ALPHA::onUnsetMaterial()
{
	glDisable_1(GL_BLEND);
	Driver->activeTexture(GL_TEXTURE0);
	// Returning to GL_MODULATE takes the combiner settings out of use for a next material that
	// sets no mode.
	Driver->setTexEnvMode(GL_MODULATE);
}

} // namespace video
} // namespace engine
