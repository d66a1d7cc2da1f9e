#pragma once
// What the Collada output buffers share: vertex streams described by component
// arrays (owned elsewhere) and a box owned elsewhere. Vertices are read through
// the float streams only; a missing or packed stream reads as a zero vector.
// Texture layers count from 1, as the mesh buffers' interface does: layer 1 is
// the first coordinate stream, layer 2 the second.
#include "scene/IMeshBuffer.h"
#include "video/S3DVertexComponentArrays.h"

namespace engine
{
namespace collada
{

class CArraysMeshBuffer : public scene::IMeshBuffer
{
public:
	CArraysMeshBuffer(const video::S3DVertexComponentArrays& arrays, const core::aabbox3df* box)
	    : Arrays(arrays), Box(box)
	{
	}

	video::S3DVertexComponentArrays& getArrays() { return Arrays; }

	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	void* getVertices() override { return &Arrays; }
	const core::aabbox3df& getBoundingBox() const override { return *Box; }
	void setBoundingBox(const core::aabbox3df&) override {}
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(unsigned i) const override;
	core::vector3df& getPosition(unsigned i) override;
	const core::vector3df& getNormal(unsigned i) const override;
	core::vector3df& getNormal(unsigned i) override;
	const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const override;
	core::vector2df& getTCoords(unsigned i, unsigned layer = 1) override;
	void append(const void*, unsigned, const unsigned short*, unsigned) override {}
	void append(const scene::IMeshBuffer*) override {}

protected:
	video::S3DVertexComponentArrays Arrays;
	const core::aabbox3df* Box;
};

} // namespace collada
} // namespace engine
