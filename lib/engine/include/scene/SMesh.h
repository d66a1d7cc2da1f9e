#pragma once
// The plain mesh: an array of mesh buffers (one reference each) and a box.
#include "core/array.h"
#include "scene/IMesh.h"

namespace engine
{
namespace scene
{

class SMesh : public IMesh
{
public:
	SMesh() {}
	~SMesh() override;

	//! Takes a reference; null is ignored.
	void addMeshBuffer(IMeshBuffer* buffer);
	//! Releases every buffer.
	void clear();

	unsigned getMeshBufferCount() const override { return MeshBuffers.size(); }
	//! Null out of range.
	IMeshBuffer* getMeshBuffer(unsigned index) const override
	{
		return index < MeshBuffers.size() ? MeshBuffers[index] : nullptr;
	}
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override;
	core::stringc getUserProperty() const override { return UserProperty; }

	//! The first buffer's stored box grown by every other buffer's; the point
	//! (0, 0, 0) without buffers.
	void recalculateBoundingBox();

	core::stringc UserProperty;
	core::array<IMeshBuffer*> MeshBuffers;
	core::aabbox3df BoundingBox;

	SMesh(const SMesh&) = delete;
	SMesh& operator=(const SMesh&) = delete;
};

} // namespace scene
} // namespace engine
