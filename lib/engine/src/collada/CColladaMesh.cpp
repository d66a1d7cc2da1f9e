/*
 * Builds one mesh buffer per buffer record of a geometry and owns those buffers until the mesh is
 * destroyed.
 */
#include "collada/CColladaMesh.h"

#include "collada/CResFile.h"

namespace engine
{
namespace collada
{

unsigned IColladaMesh::getVertexCount() const
{
	// Only the first buffer is asked, so the counts of several buffers are not added up. A mesh
	// without buffers gives 0.
	const scene::IMeshBuffer* b = getMeshBufferCount() ? getMeshBuffer(0) : nullptr;
	return b ? b->getVertexCount() : 0;
}

CColladaMesh::CColladaMesh(const CColladaDatabase& db, const SGeometry* geometry)
    : IColladaMesh(db, geometry ? db.str(geometry->Id) : ""), Geometry(geometry)
{
	const res::File& f = Database.image();
	const SMesh* mesh = geometry ? geometry->Mesh.get(f) : nullptr;
	// A missing geometry or mesh record leaves a valid mesh with no buffers.
	if (!mesh)
		return;
	Box = core::aabbox3df(mesh->Box[0], mesh->Box[1], mesh->Box[2], mesh->Box[3], mesh->Box[4], mesh->Box[5]);
	for (uint32_t i = 0; i < mesh->Buffers.size(); ++i) {
		const SMeshBuffer* b = mesh->Buffers.get(f, i)->get(f);
		Buffers.push_back(new CColladaMeshBuffer(f, b, mesh));
		// Keeps Materials the same length as Buffers, so one index serves both.
		Materials.push_back(nullptr);
	}
}

CColladaMesh::~CColladaMesh()
{
	for (unsigned i = 0; i < Buffers.size(); ++i)
		Buffers[i]->drop();
}

} // namespace collada
} // namespace engine
