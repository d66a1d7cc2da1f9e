/*
 * Keeps the vertices in one owned list object whose element type is chosen at run time; changing
 * the type replaces that object.
 */
#include "scene/CVertexBuffer.h"

namespace engine
{
namespace scene
{

namespace
{

CVertexBuffer::IVertexList* makeVertexList(video::E_VERTEX_TYPE type)
{
	switch (type) {
	case video::EVT_2TCOORDS: return new CVertexBuffer::CSpecificVertexList<video::S3DVertex2TCoords>();
	case video::EVT_TANGENTS: return new CVertexBuffer::CSpecificVertexList<video::S3DVertexTangents>();
	default: return new CVertexBuffer::CSpecificVertexList<video::S3DVertex>();
	}
}

} // namespace

CVertexBuffer::CVertexBuffer(video::E_VERTEX_TYPE type)
    : Vertices(makeVertexList(type)), MappingHint(EHM_NEVER), ChangedID(1)
{
}

CVertexBuffer::~CVertexBuffer() { delete Vertices; }

void CVertexBuffer::setType(video::E_VERTEX_TYPE type)
{
	IVertexList* converted = makeVertexList(type);
	converted->reallocate(Vertices->size());
	// The old list is the source of the copy, so it can be deleted only afterwards. Pointers into
	// its storage are invalid from then on.
	Vertices->copyTo(*converted);
	delete Vertices;
	Vertices = converted;
}

} // namespace scene
} // namespace engine
