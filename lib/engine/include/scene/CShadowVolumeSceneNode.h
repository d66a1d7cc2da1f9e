#pragma once
// The shadow volume node (see IShadowVolumeSceneNode). It gathers the shadow
// mesh's positions and triangles, and for each shadow-casting light within
// twice its radius of the parent extrudes the edges of the faces lit by it
// (with caps in the z-fail method) into a volume that the driver draws into
// the stencil buffer. Holds a reference on the shadow mesh; its buffers only
// grow and are reused from frame to frame.
#include "core/array.h"
#include "scene/IShadowVolumeSceneNode.h"

namespace engine
{
namespace scene
{

class CShadowVolumeSceneNode : public IShadowVolumeSceneNode
{
public:
	struct SShadowVolume
	{
		core::array<core::vector3df> vertices;
		int count = 0;
		int size = 0;
	};

	CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent, ISceneManager* manager, int id,
	                       bool zfailmethod = true, float infinity = 10000.0f);
	~CShadowVolumeSceneNode() override;

	void setShadowMesh(const IMesh* mesh) override;
	void updateShadowVolumes() override;
	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SHADOW_VOLUME; }

	int getShadowVolumesUsed() const { return ShadowVolumesUsed; }
	const SShadowVolume& getShadowVolume(int i) const { return ShadowVolumes[static_cast<unsigned>(i)]; }

private:
	void createShadowVolume(const core::vector3df& light);
	int createZPassVolume(int faceCount, const core::vector3df& light, SShadowVolume& volume, bool caps);

	core::aabbox3df Box;
	const IMesh* ShadowMesh;
	core::array<core::vector3df> Vertices;
	core::array<unsigned> Indices;
	core::array<unsigned> Edges;
	core::array<SShadowVolume> ShadowVolumes;
	int VertexCount;
	int IndexCount;
	int ShadowVolumesUsed;
	bool UseZFailMethod;
	float Infinity;
};

} // namespace scene
} // namespace engine
