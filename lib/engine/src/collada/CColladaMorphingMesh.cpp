/*
 * Blends a base mesh with weighted target meshes into buffers of its own. Creation resolves the
 * base and the targets through the database, then wraps each base buffer in a proxy whose vertex
 * arrays receive the blended result. When a buffer is prepared for rendering, the driver is asked
 * for memory and a callback runs the blend for that buffer. Releasing hands the memory back and
 * clears the proxy's pointers, so a new prepare step has to come before the next blend can write
 * anything.
 */
#include "collada/CColladaMorphingMesh.h"

#include <cstring>

#include "collada/CColladaDatabase.h"
#include "engineMemory.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{

namespace
{
// Zero and denormal weights have a zero exponent field.
bool isZeroWeight(float w)
{
	uint32_t bits;
	std::memcpy(&bits, &w, sizeof(bits));
	// The sign bit is masked off too, so -0.0 counts as zero, and so does a denormal such as
	// 1e-40.
	return (bits & 0x7f800000u) == 0;
}

float* at(const video::S3DVertexComponentArrays::SComponent& c, unsigned i)
{
	// Stride is in bytes, so the offset is added to a byte pointer before the cast back to float.
	return reinterpret_cast<float*>(static_cast<unsigned char*>(c.Data) + size_t(i) * c.Stride);
}

bool floats(const video::S3DVertexComponentArrays::SComponent& c) { return c.Data && c.Type == video::ECT_FLOAT; }
} // namespace

// Writes the weighted sum of the elements to vertices start to end - 1 of dst. Elements with zero
// weight or without float positions are skipped, and if none is left dst keeps what it held.
void morphVertices(const SMorphElement* elements, unsigned count, unsigned start, unsigned end,
                   video::S3DVertexComponentArrays& dst)
{
	// Also the way out for a buffer that has no memory yet, since its Position.Data is null.
	if (!floats(dst.Position))
		return;
	// The first contributing element overwrites the old position instead of adding to it, so dst
	// needs no clearing. With weights 0.25 and 0.75 and x values 4 and 8, x becomes 1 and then 7.
	bool first = true;
	for (unsigned e = 0; e < count; ++e) {
		const float w = elements[e].Weight;
		const video::S3DVertexComponentArrays& a = *elements[e].Arrays;
		if (isZeroWeight(w) || !floats(a.Position))
			continue;
		const bool normals = floats(dst.Normal) && floats(a.Normal);
		for (unsigned v = start; v < end; ++v) {
			float p[3], o[3];
			std::memcpy(p, at(a.Position, v), sizeof(p));
			std::memcpy(o, at(dst.Position, v), sizeof(o));
			for (unsigned c = 0; c < 3; ++c)
				o[c] = first ? w * p[c] : o[c] + w * p[c];
			std::memcpy(at(dst.Position, v), o, sizeof(o));
			if (normals) {
				std::memcpy(p, at(a.Normal, v), sizeof(p));
				std::memcpy(o, at(dst.Normal, v), sizeof(o));
				for (unsigned c = 0; c < 3; ++c)
					o[c] = first ? w * p[c] : o[c] + w * p[c];
				std::memcpy(at(dst.Normal, v), o, sizeof(o));
			}
		}
		first = false;
	}
}

// Method 0 gives the base whatever the targets leave of 1: target weights 0.25 and 0.5 yield 0.25.
// Any other method keeps the base at full weight and adds the targets on top. The result is not
// clamped, so target weights summing to more than 1 make it negative.
float morphBaseWeight(uint32_t method, const float* targetWeights, unsigned count)
{
	float base = 1.0f;
	if (method == 0)
		for (unsigned i = 0; i < count; ++i)
			base -= targetWeights[i];
	return base;
}

CColladaMorphingMesh* CColladaMorphingMesh::create(const CColladaDatabase& db, const SController* controller,
                                                   bool onDemand, video::IVideoDriver* driver)
{
	if (!controller || controller->Type != 1 || !db.image().at<SMorphData>(controller->Data))
		return nullptr;
	CColladaMorphingMesh* mesh = new (EMH_DEFAULT) CColladaMorphingMesh(db, controller);
	if (!mesh->instanciateMesh()) {
		mesh->drop();
		return nullptr;
	}
	mesh->prepareMorphBuffers(onDemand, driver);
	return mesh;
}

CColladaMorphingMesh::CColladaMorphingMesh(const CColladaDatabase& db, const SController* controller)
    : IColladaMesh(db, controller->Id.c_str(db.image())),
      Data(db.image().at<SMorphData>(controller->Data)),
      Method(Data->Method),
      VerticesHeld(false)
{
}

CColladaMorphingMesh::~CColladaMorphingMesh()
{
	for (unsigned i = 0; i < Buffers.size(); ++i)
		Buffers[i]->drop();
	for (STarget& t : Targets)
		if (t.Mesh)
			t.Mesh->drop();
}

// The base may be plain geometry or the mesh of another controller, so geometry is tried first.
// Returns false only when neither can be built.
bool CColladaMorphingMesh::instanciateMesh()
{
	const res::File& f = Database.image();
	const char* id = urlId(f, Data->Base);
	IColladaMesh* base = id ? Database.constructGeometry(id, nullptr) : nullptr;
	if (!base && id)
		base = Database.constructController(Database.getController(id), nullptr);
	if (!base)
		return false;
	// The base must stay at index 0, because morph() reads the target weights from index 1
	// onwards. Its weight of 1 is a placeholder that morph() replaces on each run.
	Targets.push_back({base, 1.0f});
	for (uint32_t t = 0; t < Data->TargetCount; ++t) {
		// Target indices and weights were checked at load.
		const SGeometry* g = Database.getGeometry(f.readU32(Data->Targets + 4 * t));
		const float* w = f.at<float>(Data->Weights + 4 * t);
		// A target that could not be built is kept as a null entry, which morph() and the
		// destructor both test for.
		Targets.push_back({Database.constructGeometry(g, nullptr), w ? *w : 0.0f});
	}
	for (unsigned i = 0; i < base->getMeshBufferCount(); ++i)
		Materials.push_back(nullptr);
	return true;
}

void CColladaMorphingMesh::prepareMorphBuffers(bool onDemand, video::IVideoDriver* driver)
{
	IColladaMesh* base = Targets[0].Mesh;
	for (unsigned i = 0; i < base->getMeshBufferCount(); ++i) {
		scene::IMeshBuffer* src = base->getMeshBuffer(i);
		video::S3DVertexComponentArrays arrays;
		arrays.assign(src->getVertices(), src->getVertexType());
		CMeshBufferProxy* proxy = new (EMH_DEFAULT) CMeshBufferProxy(src, arrays, &base->getBoundingBox());
		Buffers.push_back(proxy);
		// Without driver memory the proxy must not keep pointing at the base's own vertices, or
		// blending would overwrite its input.
		if (onDemand || !driver) {
			proxy->getArrays().Position.Data = nullptr;
			proxy->getArrays().Normal.Data = nullptr;
		} else {
			// Normals are requested only for lit materials.
			const unsigned mask = video::EVA_POSITION |
			                      (src->getMaterial().getFlag(video::EMF_LIGHTING) ? unsigned(video::EVA_NORMAL) : 0u);
			if (driver->getProcessBuffer(mask, video::EPBT_PERSISTENT, proxy, true) & EPR_DRAW_AND_RELEASE)
				VerticesHeld = true;
		}
	}
}

void CColladaMorphingMesh::morph(unsigned i)
{
	if (i >= Buffers.size())
		return;
	std::vector<float> weights;
	for (size_t t = 1; t < Targets.size(); ++t)
		weights.push_back(Targets[t].Weight);
	Targets[0].Weight = morphBaseWeight(Method, weights.data(), unsigned(weights.size()));
	// Sized up front because elements stores pointers into this vector, and growing it later would
	// invalidate them.
	std::vector<video::S3DVertexComponentArrays> arrays(Targets.size());
	std::vector<SMorphElement> elements;
	for (size_t t = 0; t < Targets.size(); ++t) {
		scene::IMeshBuffer* b = Targets[t].Mesh ? Targets[t].Mesh->getMeshBuffer(i) : nullptr;
		// A target must cover the base buffer's vertex range to be read there.
		if (!b || b->getVertexIndexEnd() < Buffers[i]->getVertexIndexEnd())
			continue;
		arrays[t].assign(b->getVertices(), b->getVertexType());
		elements.push_back({&arrays[t], Targets[t].Weight});
	}
	morphVertices(elements.data(), unsigned(elements.size()), Buffers[i]->getVertexIndexStart(),
	              Buffers[i]->getVertexIndexEnd(), Buffers[i]->getArrays());
}

int CColladaMorphingMesh::onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned i)
{
	if (i >= Buffers.size() || !driver)
		return 8;
	CMeshBufferProxy* proxy = Buffers[i];
	const unsigned mask =
	    video::EVA_POSITION | (proxy->getMaterial().getFlag(video::EMF_LIGHTING) ? unsigned(video::EVA_NORMAL) : 0u);
	const unsigned r =
	    driver->getProcessBuffer(mask, step == 0 ? video::EPBT_PERSISTENT : video::EPBT_TEMPORARY, proxy, true);
	// The blend is passed as a callback, so answerProcessBuffer decides from the step and the
	// driver's answer whether it runs.
	return answerProcessBuffer(step, r, VerticesHeld, [this, i] { morph(i); });
}

void CColladaMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
	if (i >= Buffers.size() || !driver)
		return;
	video::S3DVertexComponentArrays& a = Buffers[i]->getArrays();
	// The pointer must reach the driver before it is cleared below. Once it is null, morphVertices
	// returns without writing.
	driver->releaseProcessBuffer(video::EPBT_TEMPORARY, a.Position.Data, Buffers[i]->getVertexIndexStart(),
	                             a.Position.Stride);
	a.Position.Data = nullptr;
	a.Normal.Data = nullptr;
	VerticesHeld = false;
}

} // namespace collada
} // namespace engine
