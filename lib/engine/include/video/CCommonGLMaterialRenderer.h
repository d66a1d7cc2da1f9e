#pragma once
// Base of the GL driver's material renderers, which turn the materials of one
// type into fixed-function state (texture units, combiners, blending, alpha
// test) through the driver's cached setters. The game and the Flash renderer
// derive their own renderers from it and register them after the built-in ones.
//
// Ownership: a renderer keeps a plain pointer to its driver, which holds the
// renderer in its registry and outlives it.
#include "video/IMaterialRenderer.h"

namespace engine
{
namespace video
{

class CCommonGLDriver;
class SMaterial;

class CCommonGLMaterialRenderer : public IMaterialRenderer
{
public:
	explicit CCommonGLMaterialRenderer(CCommonGLDriver* driver) : Driver(driver) {}

protected:
	//! What every built-in renderer does first: disables the units after the
	//! ones it uses (1 or 2), binds the material's textures on them, and sets
	//! the basic render states. True when the renderer's own state is due:
	//! on a reset, or when the last material was of another type.
	bool setTexturesAndBasicStates(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll,
	                               unsigned textureUnits);
	//! glBlendFunc and blending on.
	static void enableBlend(unsigned source, unsigned destination);

	CCommonGLDriver* Driver;
};

} // namespace video
} // namespace engine
