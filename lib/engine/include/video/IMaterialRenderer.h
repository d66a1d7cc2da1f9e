#pragma once
// Turns the materials of one material type into device state. The driver's
// registry holds one reference on each renderer; the index of a renderer in
// the registry is its material type.
#include "IReferenceCounted.h"
#include "video/S3DVertex.h"

namespace engine
{
namespace video
{

class IMaterialRendererServices;
class SMaterial;

class IMaterialRenderer : public virtual IReferenceCounted
{
public:
	//! The material becomes current; lastMaterial is the one before it.
	virtual void onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
	                           IMaterialRendererServices* services)
	{
		(void)material;
		(void)lastMaterial;
		(void)resetAllRenderstates;
		(void)services;
	}
	//! Before every draw; false would skip it.
	virtual bool onRender(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType)
	{
		(void)services;
		(void)vertexType;
		return true;
	}
	//! Another material type becomes current.
	virtual void onUnsetMaterial() {}
	//! Transparent materials are drawn after the solid ones, without depth writes.
	virtual bool isTransparent() const { return false; }
	//! Vertex streams the renderer reads: 1 position, 2 normal, 4 colour,
	//! 0x10 << i texture coordinates of layer i.
	virtual unsigned getVertexAttributeMask() const = 0;
	//! 0 when the renderer works on this device.
	virtual int getRenderCapability() const { return 0; }

	virtual ~IMaterialRenderer() {}
};

} // namespace video
} // namespace engine
