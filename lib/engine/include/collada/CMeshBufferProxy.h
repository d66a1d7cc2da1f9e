#pragma once
// An output buffer over another mesh buffer: the material, vertex range and
// indices are the target's, the vertex streams are the proxy's own (skinned
// or morphed vertices written elsewhere). The proxy holds one reference on
// its target; the box it reports belongs to its owner and must outlive it.
#include "scene/IMeshBuffer.h"
#include "video/S3DVertexComponentArrays.h"

namespace engine
{
namespace collada
{

class CMeshBufferProxy : public scene::IMeshBuffer
{
public:
	CMeshBufferProxy(scene::IMeshBuffer* target, const video::S3DVertexComponentArrays& arrays,
	                 const core::aabbox3df* box);
	~CMeshBufferProxy() override;

	scene::IMeshBuffer* getTarget() const { return Target; }
	video::S3DVertexComponentArrays& getArrays() { return Arrays; }

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return Target->getPrimitiveType(); }
	video::SMaterial& getMaterial() override { return Target->getMaterial(); }
	const video::SMaterial& getMaterial() const override { return Target->getMaterial(); }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	void* getVertices() override { return &Arrays; }
	unsigned getVertexCount() const override { return Target->getVertexCount(); }
	unsigned getVertexIndexStart() const override { return Target->getVertexIndexStart(); }
	unsigned getVertexIndexEnd() const override { return Target->getVertexIndexEnd(); }
	video::E_INDEX_TYPE getIndexType() const override { return Target->getIndexType(); }
	const void* getIndices() const override { return static_cast<const scene::IMeshBuffer*>(Target)->getIndices(); }
	void* getIndices() override { return Target->getIndices(); }
	unsigned getIndexCount() const override { return Target->getIndexCount(); }
	const core::aabbox3df& getBoundingBox() const override { return *Box; }
	void setBoundingBox(const core::aabbox3df& box) override {}
	void recalculateBoundingBox() override {}
	//! Vertex i of the proxy's own streams (float streams only).
	const core::vector3df& getPosition(unsigned i) const override;
	core::vector3df& getPosition(unsigned i) override;
	const core::vector3df& getNormal(unsigned i) const override;
	core::vector3df& getNormal(unsigned i) override;
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override;
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override;
	void append(const void* vertices, unsigned vertexCount, const unsigned short* indices, unsigned indexCount) override
	{
	}
	void append(const scene::IMeshBuffer* other) override {}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return Target->getHardwareMappingHint_Vertex();
	}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return Target->getHardwareMappingHint_Index();
	}
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer) override
	{
		Target->setHardwareMappingHint(hint, buffer);
	}
	void setDirty(scene::E_BUFFER_TYPE buffer) override { Target->setDirty(buffer); }
	unsigned getChangedID_Vertex() const override { return Target->getChangedID_Vertex(); }
	unsigned getChangedID_Index() const override { return Target->getChangedID_Index(); }

private:
	scene::IMeshBuffer* Target;
	video::S3DVertexComponentArrays Arrays;
	const core::aabbox3df* Box;
};

} // namespace collada
} // namespace engine
