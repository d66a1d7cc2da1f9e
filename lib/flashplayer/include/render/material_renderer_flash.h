#pragma once
// The engine material renderer of the multiply, screen and overlay blend modes
// (the material's first type parameter is the mode): fixed-function combiners
// that premultiply the colour by its alpha, and the GL blend factors of the
// mode. Registered in the driver under MATERIAL_RENDERER_FLASH_NAME by the render
// handler; the driver's registry and the handler each hold one reference.
#include "video/CCommonGLMaterialRenderer.h"

namespace flash
{

extern const char* const MATERIAL_RENDERER_FLASH_NAME; // "MaterialRenderer_Flash"

class MaterialRenderer_Flash : public engine::video::CCommonGLMaterialRenderer
{
public:
	explicit MaterialRenderer_Flash(engine::video::CCommonGLDriver* driver);

	void onSetMaterial(const engine::video::SMaterial& material, const engine::video::SMaterial& last_material,
	                   bool reset_all, engine::video::IMaterialRendererServices* services) override;
	// Puts back what onSetMaterial changed (unit 1's combiner, the colour scale,
	// blending), so that no blend state reaches the next material's drawing.
	void onUnsetMaterial() override;
	unsigned getVertexAttributeMask() const override;
};

} // namespace flash
