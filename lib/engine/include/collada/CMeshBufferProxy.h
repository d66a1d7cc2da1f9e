#pragma once
// An output buffer over another mesh buffer: the material, vertex range and
// indices are the target's, the vertex streams are the proxy's own (skinned
// or morphed vertices written elsewhere). The proxy holds one reference on
// its target; the box it reports belongs to its owner and must outlive it.
#include "collada/CArraysMeshBuffer.h"

namespace engine
{
namespace collada
{

class CMeshBufferProxy : public CArraysMeshBuffer
{
public:
	CMeshBufferProxy(scene::IMeshBuffer* target, const video::S3DVertexComponentArrays& arrays,
	                 const core::aabbox3df* box);
	~CMeshBufferProxy() override;

	scene::IMeshBuffer* getTarget() const { return Target; }

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return Target->getPrimitiveType(); }
	video::SMaterial& getMaterial() override { return Target->getMaterial(); }
	const video::SMaterial& getMaterial() const override { return Target->getMaterial(); }
	unsigned getVertexCount() const override { return Target->getVertexCount(); }
	unsigned getVertexIndexStart() const override { return Target->getVertexIndexStart(); }
	unsigned getVertexIndexEnd() const override { return Target->getVertexIndexEnd(); }
	video::E_INDEX_TYPE getIndexType() const override { return Target->getIndexType(); }
	const void* getIndices() const override { return static_cast<const scene::IMeshBuffer*>(Target)->getIndices(); }
	void* getIndices() override { return Target->getIndices(); }
	unsigned getIndexCount() const override { return Target->getIndexCount(); }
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
};

} // namespace collada
} // namespace engine
