/*
 * Sets the fixed-function state for one material and takes it back afterwards. onSetMaterial()
 * binds the material's picture, reads a blend mode from TypeParams[0] and, for modes 3, 4 and 13,
 * has texture unit 1 multiply the colour by its alpha where multitexturing exists.
 * onUnsetMaterial() returns unit 1 to plain modulation and turns blending off, so the two calls
 * belong in pairs.
 */
#include "render/material_renderer_flash.h"

#include "video/CCommonGLDriver.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SMaterial.h"

#include <osp/gles.h>

namespace flash
{

const char* const MATERIAL_RENDERER_FLASH_NAME = "MaterialRenderer_Flash";

namespace
{

bool is_flash_blend(int mode) { return mode == 3 || mode == 4 || mode == 13; }

} // namespace

MaterialRenderer_Flash::MaterialRenderer_Flash(engine::video::CCommonGLDriver* driver)
    : engine::video::CCommonGLMaterialRenderer(driver)
{
}

void MaterialRenderer_Flash::onSetMaterial(const engine::video::SMaterial& material,
                                           const engine::video::SMaterial& last_material, bool reset_all,
                                           engine::video::IMaterialRendererServices* services)
{
	(void)services;
	Driver->disableTextures(2);
	Driver->setTexture(1, material.getTexture(0));
	Driver->setTexture(0, material.getTexture(0));
	Driver->setBasicRenderStates(material, last_material, reset_all);
	const float param = material.TypeParams[0];
	// The range is tested before the cast, as converting NaN or a huge float to int is undefined;
	// such values become mode 0.
	const int mode = param >= 0.0f && param < 256.0f ? int(param) : 0;
	if (is_flash_blend(mode)) {
		Driver->setActiveTexture(0);
		Driver->setTexEnvMode(GL_MODULATE);
		if (Driver->queryFeature(engine::video::EVDF_MULTITEXTURE)) {
			// Unit 1: rgb = previous.rgb x previous.a, alpha = previous.a.
			Driver->setActiveTexture(1);
			Driver->setTexEnvMode(GL_COMBINE);
			Driver->setCombineAlpha(GL_REPLACE);
			Driver->setSourceAlpha(0, GL_PREVIOUS);
			Driver->setOperandAlpha(0, GL_SRC_ALPHA);
			Driver->setCombineRGB(GL_MODULATE);
			Driver->setSourceRGB(0, GL_PREVIOUS);
			Driver->setSourceRGB(1, GL_PREVIOUS);
			Driver->setOperandRGB(0, GL_SRC_ALPHA);
			Driver->setOperandRGB(1, GL_SRC_COLOR);
		}
	}
	Driver->setRGBScale(1.0f);
	// No source factor here holds the source alpha, so unit 1 has to multiply it into the colour
	// first. Multiply with colour 0.5, alpha 0.5 and destination 0.8 then gives 0.25 * 0.8 + 0.8 *
	// 0.5 = 0.6, halfway between 0.8 and the full product 0.4.
	switch (mode) {
	case 3: // multiply
		enableBlend(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
		break;
	case 4: // screen
		enableBlend(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
		break;
	case 13: // overlay
		enableBlend(GL_DST_COLOR, GL_ONE);
		break;
	default: break;
	}
}

// The mode is not known here, so unit 1 is reset whatever was set.
void MaterialRenderer_Flash::onUnsetMaterial()
{
	if (Driver->queryFeature(engine::video::EVDF_MULTITEXTURE)) {
		Driver->setActiveTexture(1);
		Driver->setTexEnvMode(GL_MODULATE);
		Driver->setCombineAlpha(GL_MODULATE);
		Driver->setSourceAlpha(0, GL_TEXTURE);
		Driver->setOperandAlpha(0, GL_SRC_ALPHA);
		Driver->setCombineRGB(GL_MODULATE);
		Driver->setSourceRGB(0, GL_TEXTURE);
		Driver->setSourceRGB(1, GL_PREVIOUS);
		Driver->setOperandRGB(0, GL_SRC_COLOR);
		Driver->setOperandRGB(1, GL_SRC_COLOR);
		Driver->setTexture(1, nullptr);
	}
	Driver->setActiveTexture(0);
	Driver->setRGBScale(1.0f);
	glDisable_1(GL_BLEND);
}

unsigned MaterialRenderer_Flash::getVertexAttributeMask() const
{
	return engine::video::EVA_POSITION | engine::video::EVA_COLOR | engine::video::EVA_TEXCOORD0;
}

} // namespace flash
