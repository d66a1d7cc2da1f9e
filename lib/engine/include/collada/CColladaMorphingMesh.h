#pragma once
// Morphing meshes: a morph controller blends a base mesh with target meshes
// by weights. Each drawn buffer gets the weighted sum of the base's and the
// targets' vertices in driver-given vertex memory. The weights live here
// (the animator writes targets' weights through getWeightTarget); the base
// weight is recomputed at every morph.
//
// The mesh holds its base and target meshes and its output buffers; the
// record data stays in the file's image and is never written.
#include <vector>

#include "collada/CMeshBufferProxy.h"
#include "collada/IColladaMesh.h"

namespace engine
{
namespace collada
{

//! One element of a blend: a buffer's vertex streams and its weight.
struct SMorphElement
{
	const video::S3DVertexComponentArrays* Arrays;
	float Weight;
};

//! Writes into `dst` vertices [start, end) the sum of the elements' float
//! positions (and normals, where `dst` and the element have them), each
//! times its weight; elements whose weight is zero or denormal are skipped.
void morphVertices(const SMorphElement* elements, unsigned count, unsigned start, unsigned end,
                   video::S3DVertexComponentArrays& dst);

//! The base weight of a morph: 1, less every target weight for the
//! normalised method (0).
float morphBaseWeight(uint32_t method, const float* targetWeights, unsigned count);

class CColladaMorphingMesh : public IColladaMesh
{
public:
	//! Null when the record is not a morph or names no base mesh.
	static CColladaMorphingMesh* create(const CColladaDatabase& db, const SController* controller, bool onDemand,
	                                    video::IVideoDriver* driver);
	~CColladaMorphingMesh() override;

	int getType() const override { return ECMT_MORPHING; }
	unsigned getMeshBufferCount() const override { return Buffers.size(); }
	scene::IMeshBuffer* getMeshBuffer(unsigned i) const override { return i < Buffers.size() ? Buffers[i] : nullptr; }
	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override { return Targets[0].Mesh->getBoundingBox(); }
	void setBoundingBox(const core::aabbox3df& box) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override {}

	int onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned buffer) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, unsigned buffer) override;
	void morph(unsigned buffer);

	//! Element i's weight (0 the base).
	float getWeight(unsigned i) const { return i < Targets.size() ? Targets[i].Weight : 0.0f; }
	//! Element i's weight for the animator to write (targets 1 to n; the base
	//! weight is computed, so 0 gives null).
	float* getWeightTarget(unsigned i) { return i > 0 && i < Targets.size() ? &Targets[i].Weight : nullptr; }
	unsigned getTargetCount() const { return unsigned(Targets.size()) - 1; }

private:
	struct STarget
	{
		IColladaMesh* Mesh;
		float Weight;
	};

	CColladaMorphingMesh(const CColladaDatabase& db, const SController* controller);
	bool instanciateMesh();
	void prepareMorphBuffers(bool onDemand, video::IVideoDriver* driver);

	const SMorphData* Data;
	uint32_t Method;
	std::vector<STarget> Targets;
	core::array<CMeshBufferProxy*> Buffers;
	core::aabbox3df Box;
	bool VerticesHeld;
};

} // namespace collada
} // namespace engine
