/*
 * Copies a mesh's triangles into a flat list once, at construction, and hands out transformed
 * copies on request. The constructor reads corners through PositionReader, which hides how a
 * buffer stores its positions, while the triangle walk supplies the corner indices. The stored
 * list stays in mesh space. The node's absolute transformation is read at each query, so a node
 * that moves needs no rebuild, but a mesh edited later isn't picked up.
 */
#include "scene/CTriangleSelector.h"

#include "os/Printer.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneNode.h"
#include "triangleWalk.h"
#include "video/S3DVertexComponentArrays.h"

namespace engine
{
namespace scene
{

namespace
{

// Reads positions of plain layouts through the buffer, of component streams
// through a float or 16-bit position stream; anything else has none.
class PositionReader
{
public:
	// Usable stays false when the component arrays or their position data are missing, or the
	// position type is neither float nor short. Callers must check usable() before get(), which
	// doesn't test it again.
	explicit PositionReader(const IMeshBuffer* buffer) : Buffer(buffer)
	{
		if (buffer->getVertexType() != video::EVT_COMPONENT_ARRAYS) {
			Usable = true;
			return;
		}
		const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices());
		if (!arrays || !arrays->Position.Data)
			return;
		Arrays = arrays;
		Usable = arrays->Position.Type == video::ECT_FLOAT || arrays->Position.Type == video::ECT_SHORT;
	}

	bool usable() const { return Usable; }

	core::vector3df get(unsigned i) const
	{
		if (!Arrays)
			return Buffer->getPosition(i);
		// The index is widened to size_t before the multiplication, so large streams don't wrap at
		// 32 bits. With a stride of 16, vertex 3 starts at byte 48.
		const auto* at = static_cast<const unsigned char*>(Arrays->Position.Data) + size_t(i) * Arrays->Position.Stride;
		core::vector3df p;
		if (Arrays->Position.Type == video::ECT_FLOAT) {
			float v[3];
			// Copying the bytes avoids a float read from an address that the stride may leave
			// misaligned.
			std::memcpy(v, at, sizeof(v));
			p.set(v[0], v[1], v[2]);
		} else {
			short v[3];
			std::memcpy(v, at, sizeof(v));
			// Shorts are scaled first and then shifted: a stored 100 with scale 0.5 and offset 10
			// gives 60.
			p.X = Arrays->PositionOffset.X + static_cast<float>(v[0]) * Arrays->PositionScale.X;
			p.Y = Arrays->PositionOffset.Y + static_cast<float>(v[1]) * Arrays->PositionScale.Y;
			p.Z = Arrays->PositionOffset.Z + static_cast<float>(v[2]) * Arrays->PositionScale.Z;
		}
		return p;
	}

private:
	const IMeshBuffer* Buffer;
	// Null for plain layouts, which is how get() picks its route.
	const video::S3DVertexComponentArrays* Arrays = nullptr;
	bool Usable = false;
};

} // namespace

CTriangleSelector::CTriangleSelector(const IMesh* mesh, const ISceneNode* node) : SceneNode(node)
{
	if (!mesh)
		return;
	const unsigned bufferCount = mesh->getMeshBufferCount();
	unsigned total = 0;
	for (unsigned b = 0; b < bufferCount; ++b)
		if (const IMeshBuffer* buffer = mesh->getMeshBuffer(b))
			total += buffer->getIndexCount();
	// This is only a reservation: 36 indices make room for 12 triangles. Buffers passed over below
	// are counted too, so the final size may be smaller.
	Triangles.reallocate(total / 3);

	bool skipped = false;
	for (unsigned b = 0; b < bufferCount; ++b) {
		const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!buffer)
			continue;
		PositionReader positions(buffer);
		if (!positions.usable())
			continue;
		// Only whole triangles whose corners exist are copied.
		TriangleWalk walk(buffer);
		for (unsigned t = 0; t < walk.triangleCount(); ++t) {
			unsigned c[3];
			if (!walk.triangle(t, c)) {
				skipped = true;
				continue;
			}
			// Reversed winding: the collision response relies on it.
			Triangles.push_back(core::triangle3df(positions.get(c[2]), positions.get(c[1]), positions.get(c[0])));
		}
	}
	// One warning covers the whole mesh, however many triangles were dropped.
	if (skipped)
		os::Printer::log("Triangle selector: triangles with an index past the vertices were left out", ELL_WARNING);
}

CTriangleSelector::CTriangleSelector(const ISceneNode* node) : SceneNode(node) {}

CTriangleSelector::CTriangleSelector(const core::aabbox3df& box, const ISceneNode* node) : SceneNode(node)
{
	(void)box;
}

int CTriangleSelector::getTriangleCount() const { return static_cast<int>(Triangles.size()); }

void CTriangleSelector::getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                     const core::matrix4* transform) const
{
	int count = getTriangleCount();
	// The count is cut to the caller's capacity: with 12 triangles stored, an arraySize of 5 gives
	// 5 and -1 gives 0.
	if (arraySize < count)
		count = arraySize < 0 ? 0 : arraySize;

	core::matrix4 m;
	if (transform)
		m = *transform;
	if (SceneNode && !SceneNode->getAbsoluteTransformation().isIdentity())
		m = m * SceneNode->getAbsoluteTransformation();

	for (int i = 0; i < count; ++i) {
		core::triangle3df& t = triangles[i];
		// The transformation works on the caller's copy, so the stored triangles never accumulate
		// it.
		t = Triangles[static_cast<unsigned>(i)];
		m.transformVect(t.CornerA);
		m.transformVect(t.CornerB);
		m.transformVect(t.CornerC);
	}
	outTriangleCount = count;
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                     const core::aabbox3df& box, const core::matrix4* transform) const
{
	(void)box;
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
                                     const core::line3df& line, const core::matrix4* transform) const
{
	(void)line;
	getTriangles(triangles, arraySize, outTriangleCount, transform);
}

} // namespace scene
} // namespace engine
