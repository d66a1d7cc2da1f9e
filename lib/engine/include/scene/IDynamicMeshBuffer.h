#pragma once
// A mesh buffer whose vertices and indices live in separate containers, each
// of a layout chosen at run time. The buffer holds one reference on each.
#include "scene/CIndexBuffer.h"
#include "scene/CVertexBuffer.h"
#include "scene/IMeshBuffer.h"
#include "scene/vertexLayouts.h"

namespace engine
{
namespace scene
{

class IDynamicMeshBuffer : public IMeshBuffer
{
public:
	virtual CVertexBuffer& getVertexBuffer() const = 0;
	virtual CIndexBuffer& getIndexBuffer() const = 0;
	//! Takes a reference on the new container and drops the old; null is ignored.
	virtual void setVertexBuffer(CVertexBuffer* vertexBuffer) = 0;
	virtual void setIndexBuffer(CIndexBuffer* indexBuffer) = 0;

	// The vertex and index queries go to the containers.
	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::E_VERTEX_TYPE getVertexType() const override { return getVertexBuffer().getType(); }
	const void* getVertices() const override { return getVertexBuffer().getData(); }
	void* getVertices() override { return getVertexBuffer().getData(); }
	unsigned getVertexCount() const override { return getVertexBuffer().size(); }
	video::E_INDEX_TYPE getIndexType() const override { return getIndexBuffer().getType(); }
	const void* getIndices() const override { return getIndexBuffer().getData(); }
	void* getIndices() override { return getIndexBuffer().getData(); }
	unsigned getIndexCount() const override { return getIndexBuffer().size(); }
	const core::vector3df& getPosition(unsigned i) const override { return getVertexBuffer()[i].Pos; }
	core::vector3df& getPosition(unsigned i) override { return getVertexBuffer()[i].Pos; }
	const core::vector3df& getNormal(unsigned i) const override { return getVertexBuffer()[i].Normal; }
	core::vector3df& getNormal(unsigned i) override { return getVertexBuffer()[i].Normal; }
	//! Texture layer 2 is the second coordinates of a two-coordinate container.
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override
	{
		return const_cast<IDynamicMeshBuffer*>(this)->getTCoords(i, layer);
	}
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override
	{
		core::vector2df* coords = layerTCoords(getVertexBuffer()[i], getVertexType(), layer);
		return coords ? *coords : noTCoords();
	}
	//! Both append operations do nothing.
	void append(const void* vertices, unsigned vertexCount, const unsigned short* indices, unsigned indexCount) override
	{
	}
	void append(const IMeshBuffer* other) override {}
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return getVertexBuffer().getHardwareMappingHint();
	}
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return getIndexBuffer().getHardwareMappingHint();
	}
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			getVertexBuffer().setHardwareMappingHint(hint);
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			getIndexBuffer().setHardwareMappingHint(hint);
	}
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			getVertexBuffer().setDirty();
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			getIndexBuffer().setDirty();
	}
	unsigned getChangedID_Vertex() const override { return getVertexBuffer().getChangedID(); }
	unsigned getChangedID_Index() const override { return getIndexBuffer().getChangedID(); }
};

} // namespace scene
} // namespace engine
