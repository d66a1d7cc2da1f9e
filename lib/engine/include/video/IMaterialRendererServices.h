#pragma once
// What a driver offers its material renderers while they set a material.
namespace engine
{
namespace video
{

class IVideoDriver;
class SMaterial;

class IMaterialRendererServices
{
public:
	virtual ~IMaterialRendererServices() {}

	//! The render states common to every material: colours, shading,
	//! lighting, depth, culling, fog, normalisation and line width.
	virtual void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
	                                  bool resetAllRenderstates) = 0;
	virtual void setVertexShaderConstant(const char* name, const float* floats, int count) = 0;
	virtual void setVertexShaderConstant(const float* data, int startRegister, int constantAmount = 1) = 0;
	virtual void setPixelShaderConstant(const char* name, const float* floats, int count) = 0;
	virtual void setPixelShaderConstant(const float* data, int startRegister, int constantAmount = 1) = 0;
	virtual IVideoDriver* getVideoDriver() = 0;
};

} // namespace video
} // namespace engine
