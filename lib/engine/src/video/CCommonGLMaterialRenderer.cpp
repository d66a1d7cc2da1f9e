/*
 * Gives material renderers their common steps: emptying unused texture units, binding the rest,
 * applying the basic states and switching blending on.
 */
#include "video/CCommonGLMaterialRenderer.h"

#include "video/CCommonGLDriver.h"
#include "video/SMaterial.h"

#include <osp/gles.h>

namespace engine
{
namespace video
{

bool CCommonGLMaterialRenderer::setTexturesAndBasicStates(const SMaterial& material, const SMaterial& lastMaterial,
                                                          bool resetAll, unsigned textureUnits)
{
	Driver->disableTextures(textureUnits);
	if (textureUnits > 1)
		Driver->setTexture(1, material.getTexture(1));
	Driver->setTexture(0, material.getTexture(0));
	Driver->setBasicRenderStates(material, lastMaterial, resetAll);
	// True tells the caller to set its own states too, because the type changed or a full reset
	// was asked for.
	return resetAll || material.MaterialType != lastMaterial.MaterialType;
}

void CCommonGLMaterialRenderer::enableBlend(unsigned source, unsigned destination)
{
	glBlendFunc_1(source, destination);
	glEnable_1(GL_BLEND);
}

} // namespace video
} // namespace engine
