#pragma once
// The plain mesh buffer over one of the three interleaved vertex layouts, with
// 16-bit triangle indices, a material and a bounding box.
//
// A copy takes the source's vertices, indices, material, box, change counters
// and hints, but starts with its own reference count of one and no driver
// binding (a binding belongs to exactly one buffer).
#include "core/array.h"
#include "scene/IMeshBuffer.h"
#include "scene/vertexLayouts.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

template <class T>
class CMeshBuffer : public IMeshBuffer
{
public:
	CMeshBuffer() : ChangedID_Vertex(1), ChangedID_Index(1), MappingHint_Vertex(EHM_NEVER), MappingHint_Index(EHM_NEVER)
	{
	}

	CMeshBuffer(const CMeshBuffer<T>& other) : IMeshBuffer() { copyFrom(other); }

	CMeshBuffer<T>& operator=(const CMeshBuffer<T>& other)
	{
		if (this != &other)
			copyFrom(other);
		return *this;
	}

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return VertexLayout<T>::Type; }
	const void* getVertices() const override { return Vertices.const_pointer(); }
	void* getVertices() override { return Vertices.pointer(); }
	unsigned getVertexCount() const override { return Vertices.size(); }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices.const_pointer(); }
	void* getIndices() override { return Indices.pointer(); }
	unsigned getIndexCount() const override { return Indices.size(); }
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

	//! The box of every vertex position; the point (0, 0, 0) without vertices.
	void recalculateBoundingBox() override
	{
		if (Vertices.empty()) {
			BoundingBox.reset(0.0f, 0.0f, 0.0f);
			return;
		}
		BoundingBox.reset(Vertices[0].Pos);
		for (unsigned i = 1; i < Vertices.size(); ++i)
			BoundingBox.addInternalPoint(Vertices[i].Pos);
	}

	// Per-vertex access, not range checked; texture layer 2 is the
	// two-coordinate layout's second coordinates.
	const core::vector3df& getPosition(unsigned i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(unsigned i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(unsigned i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(unsigned i) override { return Vertices[i].Normal; }
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override
	{
		return const_cast<CMeshBuffer<T>*>(this)->getTCoords(i, layer);
	}
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override
	{
		core::vector2df* coords = layerTCoords(Vertices[i], VertexLayout<T>::Type, layer);
		return coords ? *coords : noTCoords();
	}

	//! Appends vertices of this buffer's layout (growing the box, which is not
	//! reset) and indices offset by the former vertex count, kept to 16 bits.
	//! The buffer's own vertex array is not appended to itself.
	void append(const void* vertices, unsigned vertexCount, const unsigned short* indices, unsigned indexCount) override
	{
		if (vertices == getVertices())
			return;
		const unsigned first = Vertices.size();
		Vertices.reallocate(first + vertexCount);
		const T* source = static_cast<const T*>(vertices);
		for (unsigned i = 0; i < vertexCount; ++i) {
			Vertices.push_back(source[i]);
			BoundingBox.addInternalPoint(source[i].Pos);
		}
		Indices.reallocate(Indices.size() + indexCount);
		for (unsigned i = 0; i < indexCount; ++i)
			Indices.push_back(static_cast<unsigned short>(indices[i] + first));
	}

	//! Does nothing.
	void append(const IMeshBuffer* other) override {}

	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint_Vertex; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return MappingHint_Index; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHint_Vertex = hint;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHint_Index = hint;
	}
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedID_Vertex;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedID_Index;
	}
	unsigned getChangedID_Vertex() const override { return ChangedID_Vertex; }
	unsigned getChangedID_Index() const override { return ChangedID_Index; }

	unsigned ChangedID_Vertex;
	unsigned ChangedID_Index;
	E_HARDWARE_MAPPING MappingHint_Vertex;
	E_HARDWARE_MAPPING MappingHint_Index;
	video::SMaterial Material;
	core::array<T> Vertices;
	core::array<unsigned short> Indices;
	core::aabbox3df BoundingBox;

private:
	void copyFrom(const CMeshBuffer<T>& other)
	{
		ChangedID_Vertex = other.ChangedID_Vertex;
		ChangedID_Index = other.ChangedID_Index;
		MappingHint_Vertex = other.MappingHint_Vertex;
		MappingHint_Index = other.MappingHint_Index;
		Material = other.Material;
		Vertices = other.Vertices;
		Indices = other.Indices;
		BoundingBox = other.BoundingBox;
	}
};

typedef CMeshBuffer<video::S3DVertex> SMeshBuffer;
typedef CMeshBuffer<video::S3DVertex2TCoords> SMeshBufferLightMap;
typedef CMeshBuffer<video::S3DVertexTangents> SMeshBufferTangents;

} // namespace scene
} // namespace engine
