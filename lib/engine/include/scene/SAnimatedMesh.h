#pragma once
// The plain animated mesh: one IMesh per frame (one reference each).
#include "core/array.h"
#include "scene/IAnimatedMesh.h"

namespace engine
{
namespace scene
{

class SAnimatedMesh : public IAnimatedMesh
{
public:
	//! The mesh, when given, becomes frame 0 (with a reference).
	explicit SAnimatedMesh(IMesh* mesh = nullptr, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN);
	~SAnimatedMesh() override;

	//! Appends a frame with a reference; null is ignored. The box stays.
	void addMesh(IMesh* mesh);
	//! Frame 0's box grown by every other frame's; the point (0, 0, 0) without frames.
	void recalculateBoundingBox();

	unsigned getFrameCount() const override { return Meshes.size(); }
	//! The frame's mesh, null outside the frames; the other arguments are not used.
	IMesh* getMesh(int frame, int detailLevel = 255, int startFrameLoop = -1, int endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

	// Answered by frame 0.
	unsigned getMeshBufferCount() const override;
	IMeshBuffer* getMeshBuffer(unsigned index) const override;
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	//! Forwarded to every frame.
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override;

	core::aabbox3df BoundingBox;
	core::array<IMesh*> Meshes;
	E_ANIMATED_MESH_TYPE Type;

	SAnimatedMesh(const SAnimatedMesh&) = delete;
	SAnimatedMesh& operator=(const SAnimatedMesh&) = delete;
};

} // namespace scene
} // namespace engine
