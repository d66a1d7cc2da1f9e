#pragma once
// Builds simple meshes from parameters: a tiled hill plane, a terrain of
// blocks from a height-map image, a cone, a cylinder, an arrow of the two, and
// a sphere. Each operation answers a new mesh of S3DVertex buffers with 16-bit
// triangle indices; the caller owns its one reference. Nothing is kept.
#include "core/dimension2d.h"
#include "video/SColor.h"

namespace engine
{
namespace video
{
class IImage;
class IVideoDriver;
class SMaterial;
} // namespace video

namespace scene
{

class IMesh;

class CGeometryCreator
{
public:
	//! Hill counts below 0.01 become 1; a material, when given, is copied in.
	//! More tiles than 65536 vertices hold are cut, with a warning, into fewer
	//! larger tiles over the same extent.
	static IMesh* createHillPlaneMesh(const core::dimension2d<float>& tileSize,
	                                  const core::dimension2d<unsigned>& tileCount, const video::SMaterial* material,
	                                  float hillHeight, const core::dimension2d<float>& countHills,
	                                  const core::dimension2d<float>& textureRepeatCount);
	//! Null without either image. Each block's texture is cut from the texture
	//! image and added to the driver. Block sizes of at most 1 (2 with
	//! debug borders off) are refused with null, since blocks would not advance,
	//! and so are blocks of more vertices than 16-bit indices reach.
	static IMesh* createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
	                                const core::dimension2d<float>& stretchSize, float maxHeight,
	                                video::IVideoDriver* driver, const core::dimension2d<int>& defaultVertexBlockSize,
	                                bool debugBorders = false);
	//! A tessellation of 0 is taken as 1; above 32767 it is cut to that, with a warning.
	static IMesh* createConeMesh(float radius, float length, unsigned tesselation, video::SColor colorTop,
	                             video::SColor colorBottom, float oblique = 0.0f);
	//! A tessellation of 0 is taken as 1; above 16383 it is cut to that, with a warning.
	static IMesh* createCylinderMesh(float radius, float length, unsigned tesselation, video::SColor color,
	                                 bool closeTop, float oblique = 0.0f);
	static IMesh* createArrowMesh(unsigned tesselationCylinder, unsigned tesselationCone, float height,
	                              float cylinderHeight, float width0, float width1, video::SColor vtxColor0,
	                              video::SColor vtxColor1);
	//! Counts below 2 become 2; large counts are cut so that 16-bit indices suffice.
	static IMesh* createSphereMesh(float radius, unsigned polyCountX, unsigned polyCountY);
};

} // namespace scene
} // namespace engine
