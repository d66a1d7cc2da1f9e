#pragma once
// A square height-map terrain cut into patches, each drawn at a level of
// detail chosen from its distance to the active camera, with the borders of
// finer patches snapped to coarser neighbours so no cracks open. Answers
// height queries at world positions.
//
// The node keeps its own position, rotation and scale and bakes them into
// the drawn vertices; it draws with the identity world transformation.
#include "core/array.h"
#include "scene/ISceneNode.h"
#include "video/SColor.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{

class IDynamicMeshBuffer;
class IMesh;
class ISceneManager;

//! Vertices along a patch edge.
enum E_TERRAIN_PATCH_SIZE
{
	ETPS_9 = 9,
	ETPS_17 = 17,
	ETPS_33 = 33,
	ETPS_65 = 65,
	ETPS_129 = 129
};

class ITerrainSceneNode : public ISceneNode
{
public:
	explicit ITerrainSceneNode(int id) : ISceneNode(id) {}

	//! The box of the patch at row patchX, column patchZ.
	virtual const core::aabbox3df& getBoundingBox(int patchX, int patchZ) const = 0;
	using ISceneNode::getBoundingBox;
	//! Indices built for this frame.
	virtual unsigned getIndexCount() const = 0;
	//! The unscaled grid (one buffer once a height map is loaded).
	virtual IMesh* getMesh() = 0;
	//! The transformed vertices and this frame's indices.
	virtual IDynamicMeshBuffer* getRenderBuffer() = 0;
	//! A copy of the grid with every patch's indices at one level.
	virtual void getMeshBufferForLOD(IDynamicMeshBuffer& mb, int LOD = 0) const = 0;
	//! Indices of one patch; -1 out of range, -2 for a patch not drawn.
	virtual int getIndicesForPatch(core::array<unsigned>& indices, int patchX, int patchZ, int LOD = 0) = 0;
	virtual int getCurrentLODOfPatches(core::array<int>& LODs) const = 0;
	virtual void setLODOfPatch(int patchX, int patchZ, int LOD = 0) = 0;
	virtual const core::vector3df& getTerrainCenter() const = 0;
	//! World height at (x, z); -999999.9 off the grid, 0 before a height map loads.
	virtual float getHeight(float x, float z) const = 0;
	virtual void setCameraMovementDelta(float delta) = 0;
	virtual void setCameraRotationDelta(float delta) = 0;
	virtual void setDynamicSelectorUpdate(bool bVal) = 0;
	//! Fixes a level's distance; false for a level out of range.
	virtual bool overrideLODDistance(int LOD, double newDistance) = 0;
	virtual void scaleTexture(float resolution = 1.0f, float resolution2 = 0.0f) = 0;
	virtual bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                           int smoothFactor = 0) = 0;
	virtual bool loadHeightMapRAW(io::IReadFile* file, int bitsPerPixel = 16,
	                              video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                              int smoothFactor = 0) = 0;
	virtual void setRotationPivot(const core::vector3df& pivot) = 0;
	//! A copy with the same height map (reloaded through the file system); the caller owns it.
	virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager) = 0;
	using ISceneNode::clone;
	virtual void preRenderLODCalculations() = 0;
	virtual void preRenderIndicesCalculations() = 0;
};

} // namespace scene
} // namespace engine
