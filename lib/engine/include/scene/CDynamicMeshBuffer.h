#pragma once
// The dynamic mesh buffer: a material, a box and a vertex and an index
// container of its own (made at construction, one reference each).
#include "scene/IDynamicMeshBuffer.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

class CDynamicMeshBuffer : public IDynamicMeshBuffer
{
public:
	CDynamicMeshBuffer(video::E_VERTEX_TYPE vertexType, video::E_INDEX_TYPE indexType);
	~CDynamicMeshBuffer() override;

	CVertexBuffer& getVertexBuffer() const override { return *VertexBuffer; }
	CIndexBuffer& getIndexBuffer() const override { return *IndexBuffer; }
	void setVertexBuffer(CVertexBuffer* vertexBuffer) override;
	void setIndexBuffer(CIndexBuffer* indexBuffer) override;

	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	//! The box of the container's positions; the point (0, 0, 0) without vertices.
	void recalculateBoundingBox() override;

	video::SMaterial Material;
	core::aabbox3df BoundingBox;

	CDynamicMeshBuffer(const CDynamicMeshBuffer&) = delete;
	CDynamicMeshBuffer& operator=(const CDynamicMeshBuffer&) = delete;

private:
	CVertexBuffer* VertexBuffer;
	CIndexBuffer* IndexBuffer;
};

} // namespace scene
} // namespace engine
