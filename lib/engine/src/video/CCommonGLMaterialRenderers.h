/*
 * Declares the renderers that turn a material into fixed-function GL state, all built on
 * CCommonGLMaterialRenderer. Each overrides onSetMaterial, and those that leave state behind pair
 * it with onUnsetMaterial, which has to be kept in step when a setter changes. Variants that
 * differ in a single choice share one class, with a flag fixed by the constructor, and a thin
 * subclass supplies that flag. Apart from such a flag the classes add no data of their own, so
 * what they do follows from the materials passed in and the state of the driver.
 */
#pragma once
// The 27 built-in material renderers of the GL driver, one small class per
// kind (the lightmap and unsupported ones serve several types each). They are
// made only by the driver's createMaterialRenderers, hence private here.
#include "video/CCommonGLMaterialRenderer.h"

#include <osp/gles.h>

namespace engine
{
namespace video
{

// Single opaque texture. It has no onUnsetMaterial of its own, since GL_MODULATE is also the mode
// the other renderers go back to.
class CCommonGLMaterialRenderer_SOLID : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	unsigned getVertexAttributeMask() const override { return 21; }
};

//! Layer 1 over layer 0 by vertex alpha (solid_2layer), or by layer 1's alpha
//! (the decal form).
class CCommonGLMaterialRenderer_SOLID_2_LAYER : public CCommonGLMaterialRenderer
{
public:
	// The default gives the vertex-alpha form; the decal subclass passes true.
	CCommonGLMaterialRenderer_SOLID_2_LAYER(CCommonGLDriver* driver, bool decal = false)
	    : CCommonGLMaterialRenderer(driver), Decal(decal)
	{
	}
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Runs the same steps for both forms, as they touch the same settings of unit 1.
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 53; }

private:
	// Set once by the constructor. It swaps the two colour sources and picks which alpha weighs
	// them.
	bool Decal;
};

// Adds only the constructor argument; setting, unsetting and the attribute mask are all inherited,
// so a change to the base reaches both forms.
class CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL : public CCommonGLMaterialRenderer_SOLID_2_LAYER
{
public:
	explicit CCommonGLMaterialRenderer_SOLID_2_LAYER_DECAL(CCommonGLDriver* driver)
	    : CCommonGLMaterialRenderer_SOLID_2_LAYER(driver, true)
	{
	}
};

//! The seven lightmap types: base modulated by lighting or replaced, light map
//! added or modulated, scaled by 1, 2 or 4.
class CCommonGLMaterialRenderer_LIGHTMAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	// Reads the material type on each call, so one object could serve any of the seven types
	// without keeping its own record of which.
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Resets the scale and both units whichever type was set, and therefore needs no memory of the
	// type.
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 53; }
};

// Layer 1 adds fine light and dark variation around mid-grey to the base texture; the colour scale
// is not involved.
class CCommonGLMaterialRenderer_DETAIL_MAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 53; }
};

// One texture looked up with generated sphere-map coordinates. The environment mode is not set
// here, so the texture is combined by whatever mode is in force.
class CCommonGLMaterialRenderer_SPHERE_MAP : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 23; }
};

// Base texture plus a sphere-mapped reflection on unit 1. The unit 1 work sits in two protected
// helpers so that the transparent subclass can put blending around it.
class CCommonGLMaterialRenderer_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 55; }

protected:
	// Must be called only when the driver reports multitexturing; the helper does not test for it,
	// both callers do.
	void setReflectionUnit();
	// Counterpart of setReflectionUnit; leaves unit 0 active.
	void unsetReflectionUnit();
};

// Additive blending weighted by source alpha, so black texels leave the picture unchanged, as do
// texels with alpha 0.
class CCommonGLMaterialRenderer_TRANSPARENT_ADD_COLOR : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Only blending needs undoing, because the setter leaves the environment at GL_MODULATE.
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	unsigned getVertexAttributeMask() const override { return 21; }
};

//! Texture alpha, blended (trans_alphach) or alpha-tested (the reference form).
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL : public CCommonGLMaterialRenderer
{
public:
	// The default gives the blended form; the reference subclass passes true.
	CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(CCommonGLDriver* driver, bool alphaTest = false)
	    : CCommonGLMaterialRenderer(driver), AlphaTest(alphaTest)
	{
	}
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	// The alpha-tested form answers false: a fragment is either kept whole or dropped, so nothing
	// behind it has to show through.
	bool isTransparent() const override { return !AlphaTest; }
	unsigned getVertexAttributeMask() const override { return 21; }

private:
	// Picks alpha test or blending. The setter and the unsetter both read it, and it must not
	// change between the two calls or the wrong GL capability would be switched off.
	bool AlphaTest;
};

// Fixes the alpha-test flag and nothing else. Its isTransparent answer becomes false through that
// flag, without an override here.
class CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF
    : public CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL
{
public:
	explicit CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL_REF(CCommonGLDriver* driver)
	    : CCommonGLMaterialRenderer_TRANSPARENT_ALPHA_CHANNEL(driver, true)
	{
	}
};

// Takes transparency from the vertex alpha only and expects vertex colours already multiplied by
// it. Unlike the other single-texture blends, it restores the combiner sources as well as the
// blend state.
class CCommonGLMaterialRenderer_TRANSPARENT_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	unsigned getVertexAttributeMask() const override { return 21; }
};

// Reuses the reflection helpers of its base and adds blending; the vertex attribute mask is
// inherited too, so it follows the base.
class CCommonGLMaterialRenderer_TRANSPARENT_REFLECTION_2_LAYER : public CCommonGLMaterialRenderer_REFLECTION_2_LAYER
{
public:
	using CCommonGLMaterialRenderer_REFLECTION_2_LAYER::CCommonGLMaterialRenderer_REFLECTION_2_LAYER;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Has to do the base's work as well as its own: an override replaces the base method, so the
	// reflection unit is reset explicitly before blending goes off.
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
};

//! The normal-map and parallax-map types: this device cannot draw them.
class CCommonGLMaterialRenderer_UNSUPPORTED : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Nothing is set up for drawing, so no vertex attribute is asked for.
	unsigned getVertexAttributeMask() const override { return 0; }
	int getRenderCapability() const override { return 1; }
};

//! Blend factors and texture modulation packed into material parameter 0:
//! destination factor in bits 0-7, source factor in 8-15, modulation in 16-23.
class CCommonGLMaterialRenderer_ONETEXTURE_BLEND : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	// Unpacks parameter 0 and applies it on each call, whatever setTexturesAndBasicStates returns.
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	// Resets the colour scale too, since the setter takes it from the material and it would
	// otherwise stay on unit 0.
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override { return 21; }

	//! E_BLEND_FACTOR to GL; unknown factors give GL_ZERO.
	static GLenum getGLBlend(unsigned factor);
	//! Whether the factor reads alpha.
	static bool getTexelAlpha(unsigned factor);
};

// Blends with the product of texture and vertex alpha, where the alpha-channel renderer uses the
// first alone and the vertex-alpha renderer the second.
class CCommonGLMaterialRenderer_TRANSPARENT_TEXTURE_VERTEX_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	unsigned getVertexAttributeMask() const override { return 21; }
};

//! 2D drawing with texture alpha, vertex alpha or both.
class CCommonGLMaterialRenderer_2D_ALPHA : public CCommonGLMaterialRenderer
{
public:
	using CCommonGLMaterialRenderer::CCommonGLMaterialRenderer;
	// The choice between the alphas comes from two material flags read on each call, so the object
	// itself keeps no state.
	void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                   IMaterialRendererServices* services) override;
	void onUnsetMaterial() override;
	bool isTransparent() const override { return true; }
	unsigned getVertexAttributeMask() const override { return 21; }
};

} // namespace video
} // namespace engine
