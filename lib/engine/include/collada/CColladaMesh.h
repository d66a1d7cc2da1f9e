#pragma once
// The static mesh of one geometry record: one CColladaMeshBuffer per mesh
// buffer record, in record order (the mesh holds one reference on each).
#include "collada/CColladaMeshBuffer.h"
#include "collada/IColladaMesh.h"

namespace engine
{
namespace collada
{

class CColladaMesh : public IColladaMesh
{
public:
	CColladaMesh(const CColladaDatabase& db, const SGeometry* geometry);
	~CColladaMesh() override;

	int getType() const override { return ECMT_STATIC; }
	unsigned getMeshBufferCount() const override { return Buffers.size(); }
	//! Null past the last buffer.
	scene::IMeshBuffer* getMeshBuffer(unsigned i) const override { return i < Buffers.size() ? Buffers[i] : nullptr; }
	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override {}

	const SGeometry* getGeometry() const { return Geometry; }

private:
	const SGeometry* Geometry;
	core::aabbox3df Box;
	core::array<CColladaMeshBuffer*> Buffers;
};

} // namespace collada
} // namespace engine
