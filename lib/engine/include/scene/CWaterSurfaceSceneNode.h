#pragma once
// A mesh node that moves the heights of a copy of its mesh every frame with
// two travelling waves. It holds a reference on the source mesh, whose
// vertices the waves start from; the mesh node holds the copy it draws.
#include "scene/CMeshSceneNode.h"

namespace engine
{
namespace scene
{

class CWaterSurfaceSceneNode : public CMeshSceneNode
{
public:
	//! The rotation is in Euler angles (degrees). A wave speed or length of 0
	//! is taken as 1 with a warning (the waves divide by both).
	CWaterSurfaceSceneNode(float waveHeight, float waveSpeed, float waveLength, IMesh* mesh, int id = -1,
	                       const core::vector3df& position = core::vector3df(0, 0, 0),
	                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                       const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CWaterSurfaceSceneNode() override;

	//! Registers itself, moves the waves, then registers as the mesh node does.
	void OnRegisterSceneNode() override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_WATER_SURFACE; }
	//! "WaveLength", "WaveSpeed", "WaveHeight", then the mesh node's with
	//! "Mesh" naming the source mesh.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	IMesh* getSourceMesh() const { return SourceMesh; }
	//! Writes the heights for the time in milliseconds and recomputes the copy's normals.
	void animateSurface(unsigned timeMs);

private:
	void setWaves(float waveHeight, float waveSpeed, float waveLength);

	float WaveLength;
	float WaveSpeed;
	float WaveHeight;
	IMesh* SourceMesh;
};

} // namespace scene
} // namespace engine
