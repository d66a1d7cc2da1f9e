#pragma once
// The GL driver's dynamic batch: one interleaved vertex block and one 16-bit
// index block into which consecutive draws of one material are appended, moved
// into world space (and their texture coordinates through the texture
// matrices) on the way in, so that they reach GL as one draw. The batch is
// itself a mesh buffer (component arrays, triangle list, 16-bit indices), so
// the driver draws it through its ordinary path.
//
// Ownership: the blocks belong to whoever handed them in, unless they were
// given with `own` set (or allocated here), in which case the batch frees
// them. The driver keeps its batch; it must not outlive the driver.
#include "core/aabbox3d.h"
#include "scene/IMeshBuffer.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

class CBatchBuffer : public IMeshBuffer
{
public:
	//! Empty: default material, attribute mask 1, no blocks. A batch without a
	//! driver keeps what it is given untransformed and lays out only positions
	//! unless told a mask.
	explicit CBatchBuffer(video::IVideoDriver* driver);
	//! A frozen copy of what other holds, in blocks of its own.
	explicit CBatchBuffer(const CBatchBuffer* other);
	~CBatchBuffer() override;

	CBatchBuffer(const CBatchBuffer&) = delete;
	CBatchBuffer& operator=(const CBatchBuffer&) = delete;

	//! The vertex block becomes [block, block + bytes). With a null block, own
	//! set and bytes above 0 the batch allocates one. keep: the vertices
	//! written so far are taken to be in the new block already.
	void setVertexBuffer(void* block, unsigned bytes, bool own, bool keep);
	//! The same for the index block, which holds (bytes + 1) / 2 indices.
	void setIndexBuffer(void* block, unsigned bytes, bool own, bool keep);

	//! Recomputes the attribute mask for the material and, when it changed,
	//! the vertex layout.
	void commitMaterialChanges();
	void commitMaterialChanges(unsigned mask);

	unsigned getAttributeMask() const { return AttributeMask; }
	unsigned getVertexStride() const { return Stride; }
	unsigned getVertexBytesUsed() const { return unsigned(VertexWrite - VertexStart); }
	unsigned getVertexBytesFree() const { return unsigned(VertexEnd - VertexWrite); }
	unsigned getIndexRoom() const { return unsigned(IndexEnd - IndexWrite); }

	//! Indices a draw of primitiveCount primitives of type adds (as triangles);
	//! 0 for the types the batch cannot hold (points and lines).
	static unsigned getTriangleIndexCount(E_PRIMITIVE_TYPE type, unsigned primitiveCount);

	//! Writes vertices vStart to vEnd - 1 of arrays (the streams of the mask,
	//! for the batch's material) and answers the index of the first one.
	//! Nothing is written when they do not fit.
	unsigned append(const video::S3DVertexComponentArrays& arrays, unsigned vStart, unsigned vEnd);
	//! Writes the primitives' 16-bit indices as triangles, rebased from vStart
	//! to the next vertex, and answers the position of the first one. Nothing
	//! is written when they do not fit.
	unsigned append(const void* indices, unsigned vStart, unsigned primitiveCount, E_PRIMITIVE_TYPE type);
	//! Indices (when given), then vertices; either output may be null.
	void append(const video::S3DVertexComponentArrays& arrays, const void* indices, unsigned vStart, unsigned vEnd,
	            unsigned primitiveCount, E_PRIMITIVE_TYPE type, unsigned* outFirstVertex, unsigned* outFirstIndex);
	//! vertices is a component-array description; indexCount / 3 triangles.
	void append(const void* vertices, unsigned vertexCount, const unsigned short* indices,
	            unsigned indexCount) override;
	void append(const IMeshBuffer* other) override;
	//! Index of the vertex at position (an address in the vertex block); the
	//! write position moves on by count vertices.
	unsigned commit(const void* position, unsigned count);
	//! Empties the batch: both write positions back to their starts.
	void reset();

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Vertices; }
	void* getVertices() override { return &Vertices; }
	unsigned getVertexCount() const override;
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return IndexStart; }
	void* getIndices() override { return IndexStart; }
	unsigned getIndexCount() const override { return unsigned(IndexWrite - IndexStart); }
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	void recalculateBoundingBox() override;
	const core::vector3df& getPosition(unsigned i) const override;
	core::vector3df& getPosition(unsigned i) override;
	const core::vector3df& getNormal(unsigned i) const override;
	core::vector3df& getNormal(unsigned i) override;
	//! Layer 1 is the first set of texture coordinates.
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override;
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override;
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return EHM_NEVER; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	unsigned getChangedID_Vertex() const override { return VertexChangedID; }
	unsigned getChangedID_Index() const override { return 0; }

private:
	//! Points the streams of the mask into the vertex block.
	void layoutStreams();
	unsigned char* attribute(unsigned i, const video::S3DVertexComponentArrays::SComponent& stream) const;

	video::IVideoDriver* Driver;
	video::SMaterial Material;
	video::S3DVertexComponentArrays Vertices;
	unsigned AttributeMask;
	unsigned Stride;
	core::aabbox3df BoundingBox;
	unsigned char* VertexStart;
	unsigned char* VertexWrite;
	unsigned char* VertexEnd;
	bool OwnsVertices;
	unsigned short* IndexStart;
	unsigned short* IndexWrite;
	unsigned short* IndexEnd;
	bool OwnsIndices;
	unsigned VertexChangedID;
	E_HARDWARE_MAPPING VertexHint;
};

} // namespace scene
} // namespace engine
