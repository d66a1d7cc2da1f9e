/*
 * A mesh buffer whose vertex and index containers can be exchanged at run time; it holds a
 * reference to each and drops both at the end.
 */
#include "scene/CDynamicMeshBuffer.h"
#include "heldReference.h"

namespace engine
{
namespace scene
{

CDynamicMeshBuffer::CDynamicMeshBuffer(video::E_VERTEX_TYPE vertexType, video::E_INDEX_TYPE indexType)
    : VertexBuffer(new CVertexBuffer(vertexType)), IndexBuffer(new CIndexBuffer(indexType))
{
}

CDynamicMeshBuffer::~CDynamicMeshBuffer()
{
	VertexBuffer->drop();
	IndexBuffer->drop();
}

void CDynamicMeshBuffer::setVertexBuffer(CVertexBuffer* vertexBuffer)
{
	// A buffer always has a container: null would leave every query without one.
	if (vertexBuffer)
		replaceHeld(VertexBuffer, vertexBuffer);
}

void CDynamicMeshBuffer::setIndexBuffer(CIndexBuffer* indexBuffer)
{
	if (indexBuffer)
		replaceHeld(IndexBuffer, indexBuffer);
}

void CDynamicMeshBuffer::recalculateBoundingBox()
{
	const unsigned count = VertexBuffer->size();
	if (count == 0) {
		BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	// Starting at the first vertex keeps the origin out of the box unless the vertices enclose it,
	// which is why an empty buffer is handled separately.
	BoundingBox.reset((*VertexBuffer)[0].Pos);
	for (unsigned i = 1; i < count; ++i)
		BoundingBox.addInternalPoint((*VertexBuffer)[i].Pos);
}

} // namespace scene
} // namespace engine
