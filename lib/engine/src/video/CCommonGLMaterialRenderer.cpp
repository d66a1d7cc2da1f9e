#include "video/CCommonGLMaterialRenderer.h"

#include "video/CCommonGLDriver.h"

namespace engine
{
namespace video
{

void CCommonGLMaterialRenderer::setTexturesAndBasicStates(const SMaterial& material, const SMaterial& lastMaterial,
                                                          bool resetAll, unsigned textureUnits)
{
	Driver->disableTextures(textureUnits);
	if (textureUnits > 1)
		Driver->setTexture(1, material.getTexture(1));
	Driver->setTexture(0, material.getTexture(0));
	Driver->setBasicRenderStates(material, lastMaterial, resetAll);
}

} // namespace video
} // namespace engine
