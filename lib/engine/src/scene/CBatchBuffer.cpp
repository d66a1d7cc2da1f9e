/*
 * Gathers the geometry of several draws into one interleaved vertex block and one block of 16-bit
 * triangle indices. The material decides which attributes a vertex carries, layoutStreams() turns
 * that mask into offsets and a stride, and the append() overloads convert vertices to this layout
 * in world space and primitives to plain triangles. For both blocks, the Start, Write and End
 * pointers mark base, fill level and capacity. The mask must be settled before vertices go in,
 * since a new layout does not rearrange those already written. Input that does not fit is left out
 * whole.
 */
#include "scene/CBatchBuffer.h"

#include "core/CMatrix4.h"
#include "video/IMaterialRenderer.h"
#include "video/IVideoDriver.h"

#include <cstdint>
#include <cstring>

namespace engine
{
namespace scene
{

using video::S3DVertexComponentArrays;

namespace
{

const float kByteNormalScale = 0.00787401572f;   // 1/127
const float kShortNormalScale = 3.05185094e-05f; // 1/32767

// Copies bytewise because a stream's address and stride need not be aligned for T.
template <class T>
T load(const void* p)
{
	T v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

const unsigned char* element(const S3DVertexComponentArrays::SComponent& stream, size_t i)
{
	return static_cast<const unsigned char*>(stream.Data) + i * stream.Stride;
}

} // namespace

// Starts with a position-only vertex of 12 bytes and no storage; append() takes nothing until
// setVertexBuffer() and setIndexBuffer() have supplied blocks.
CBatchBuffer::CBatchBuffer(video::IVideoDriver* driver)
    : Driver(driver),
      AttributeMask(video::EVA_POSITION),
      Stride(12),
      VertexStart(nullptr),
      VertexWrite(nullptr),
      VertexEnd(nullptr),
      OwnsVertices(false),
      IndexStart(nullptr),
      IndexWrite(nullptr),
      IndexEnd(nullptr),
      OwnsIndices(false),
      VertexChangedID(0),
      VertexHint(EHM_NEVER)
{
	layoutStreams();
}

// Makes a copy with blocks of its own, just large enough for what the other batch has used. The
// stream pointers copied above still lead into the other batch's block until setVertexBuffer()
// lays them out anew.
CBatchBuffer::CBatchBuffer(const CBatchBuffer* other)
    : Driver(other->Driver),
      Material(other->Material),
      Vertices(other->Vertices),
      AttributeMask(other->AttributeMask),
      Stride(other->Stride),
      BoundingBox(other->BoundingBox),
      VertexStart(nullptr),
      VertexWrite(nullptr),
      VertexEnd(nullptr),
      OwnsVertices(false),
      IndexStart(nullptr),
      IndexWrite(nullptr),
      IndexEnd(nullptr),
      OwnsIndices(false),
      VertexChangedID(0),
      VertexHint(EHM_NEVER)
{
	const unsigned vertexBytes = other->getVertexBytesUsed();
	const unsigned indexBytes = other->getIndexCount() * 2;
	// The layout follows the material, whatever the other batch was told.
	commitMaterialChanges();
	setVertexBuffer(nullptr, vertexBytes, true, false);
	setIndexBuffer(nullptr, indexBytes, true, false);
	if (VertexStart && vertexBytes) {
		std::memcpy(VertexStart, other->VertexStart, vertexBytes);
		VertexWrite = VertexStart + vertexBytes;
	}
	if (IndexStart && indexBytes) {
		std::memcpy(IndexStart, other->IndexStart, indexBytes);
		IndexWrite = IndexStart + indexBytes / 2;
	}
}

CBatchBuffer::~CBatchBuffer()
{
	if (OwnsVertices)
		engineFree(VertexStart);
	if (OwnsIndices)
		engineFree(IndexStart);
}

// Replaces the vertex block; a null block with own set allocates one. No contents are carried
// over: keep only preserves the fill level, cut to the new size, so the new block must already
// hold those bytes.
void CBatchBuffer::setVertexBuffer(void* block, unsigned bytes, bool own, bool keep)
{
	// Read before the pointers change, since the fill level is computed from them.
	const unsigned used = getVertexBytesUsed();
	if (OwnsVertices)
		engineFree(VertexStart);
	if (!block && own && bytes > 0)
		block = engineAlloc(bytes, EMH_DEFAULT);
	if (!block)
		bytes = 0;
	VertexStart = static_cast<unsigned char*>(block);
	VertexEnd = VertexStart ? VertexStart + bytes : nullptr;
	VertexWrite = VertexStart ? VertexStart + (keep ? (used < bytes ? used : bytes) : 0u) : nullptr;
	OwnsVertices = own && block;
	// The streams hold addresses inside the block, so they must be set again for the new one.
	layoutStreams();
}

void CBatchBuffer::setIndexBuffer(void* block, unsigned bytes, bool own, bool keep)
{
	// Unlike the vertex version, used and capacity count 16-bit indices here, not bytes.
	const unsigned used = getIndexCount();
	if (OwnsIndices)
		engineFree(IndexStart);
	if (!block && own && bytes > 0)
		block = engineAlloc(bytes, EMH_DEFAULT);
	const unsigned capacity = block ? (bytes + 1) / 2 : 0;
	IndexStart = static_cast<unsigned short*>(block);
	IndexEnd = IndexStart ? IndexStart + capacity : nullptr;
	IndexWrite = IndexStart ? IndexStart + (keep ? (used < capacity ? used : capacity) : 0u) : nullptr;
	OwnsIndices = own && block;
}

// Derives the vertex layout from the material. The renderer's mask is the start; lighting adds
// normals and removes vertex colours unless the diffuse colour is marked batchable, and a layer
// without a texture loses its coordinates. A mask of position, colour and first coordinates, lit,
// not batchable and with texture 0 set, ends as position, normal and coordinates: 12 + 12 + 8 = 32
// bytes.
void CBatchBuffer::commitMaterialChanges()
{
	video::IMaterialRenderer* renderer = Driver ? Driver->getMaterialRenderer(Material.MaterialType) : nullptr;
	unsigned mask = renderer ? renderer->getVertexAttributeMask() : unsigned(video::EVA_POSITION);
	if (Material.getFlag(video::EMF_LIGHTING)) {
		mask |= video::EVA_NORMAL;
		if (!Material.getFlag(video::EMF_DIFFUSE_BATCHABLE))
			mask &= ~unsigned(video::EVA_COLOR);
	}
	for (unsigned layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
		if (!Material.getTexture(layer))
			mask &= ~(unsigned(video::EVA_TEXCOORD0) << layer);
	if (mask != AttributeMask)
		commitMaterialChanges(mask);
}

void CBatchBuffer::commitMaterialChanges(unsigned mask)
{
	AttributeMask = mask;
	layoutStreams();
}

// Fixes the order position, normal, colour, first and second texture coordinates. append() writes
// in this same order with its own running offset, so the two must change together. With everything
// present the stride is 12 + 12 + 4 + 8 + 8 = 44 bytes.
void CBatchBuffer::layoutStreams()
{
	unsigned offset = 12;
	const auto place = [this, &offset](S3DVertexComponentArrays::SComponent& stream, bool present, unsigned type,
	                                   unsigned bytes) {
		stream.Type = type;
		// Null marks an attribute the batch does not hold, or a batch without a block; attribute()
		// relies on it. The offset advances even without a block, so the stride is right before
		// storage arrives.
		stream.Data = present && VertexStart ? VertexStart + offset : nullptr;
		if (present)
			offset += bytes;
	};
	// The position always leads, so that a batch vertex is never empty.
	Vertices.Position.Type = video::ECT_FLOAT;
	Vertices.Position.Data = VertexStart;
	place(Vertices.Normal, (AttributeMask & video::EVA_NORMAL) != 0, video::ECT_FLOAT, 12);
	place(Vertices.Color[0], (AttributeMask & video::EVA_COLOR) != 0, video::ECT_UNSIGNED_BYTE, 4);
	Vertices.Color[1].Data = nullptr;
	for (unsigned layer = 0; layer < 2; ++layer)
		place(Vertices.TexCoord[layer], (AttributeMask & (video::EVA_TEXCOORD0 << layer)) != 0, video::ECT_FLOAT, 8);
	Stride = offset;
	Vertices.Position.Stride = Vertices.Normal.Stride = Stride;
	Vertices.Color[0].Stride = Vertices.Color[1].Stride = Stride;
	Vertices.TexCoord[0].Stride = Vertices.TexCoord[1].Stride = Stride;
}

// Number of indices once the primitives are split into triangles: 4 quads need 24. For a polygon,
// primitiveCount is its number of corners, so 6 corners make 4 triangles and 12 indices. A total
// beyond 32 bits gives 0, which append() treats as nothing to add.
unsigned CBatchBuffer::getTriangleIndexCount(E_PRIMITIVE_TYPE type, unsigned primitiveCount)
{
	uint64_t n = 0;
	switch (type) {
	case EPT_TRIANGLES:
	case EPT_TRIANGLE_STRIP:
	case EPT_TRIANGLE_FAN: n = uint64_t(primitiveCount) * 3; break;
	case EPT_QUADS:
	case EPT_QUAD_STRIP: n = uint64_t(primitiveCount) * 6; break;
	case EPT_POLYGON: n = primitiveCount >= 3 ? uint64_t(primitiveCount - 2) * 3 : 0; break;
	default: break;
	}
	return n <= 0xFFFFFFFFu ? unsigned(n) : 0u;
}

// Appends the vertices from vStart up to but not including vEnd. The result is the index the first
// of them gets; it is the same when nothing was added, so it does not tell success from failure.
unsigned CBatchBuffer::append(const S3DVertexComponentArrays& arrays, unsigned vStart, unsigned vEnd)
{
	const unsigned first = getVertexCount();
	if (vEnd <= vStart || !VertexWrite)
		return first;
	const size_t n = vEnd - vStart;
	if (n * Stride > getVertexBytesFree())
		return first;

	// Without a driver there is no transform to apply: the vertices stay as given.
	const core::CMatrix4<float>& world = Driver ? Driver->getTransform(video::ETS_WORLD) : core::IdentityMatrix;
	const bool worldIdentity = world.isIdentity();
	// Each attribute is filled in by its own pass over all vertices; VertexWrite moves only when
	// the last pass is done.
	unsigned char* out = VertexWrite;
	unsigned offset = 0;

	// Positions, in world space.
	const S3DVertexComponentArrays::SComponent& pos = arrays.Position;
	for (size_t i = 0; i < n; ++i) {
		core::vector3df p(0.0f, 0.0f, 0.0f);
		// A missing position, or one of another type, is stored as the untransformed origin, so
		// that later vertices keep their index.
		const bool present = pos.Data && (pos.Type == video::ECT_FLOAT || pos.Type == video::ECT_SHORT);
		if (present && pos.Type == video::ECT_FLOAT) {
			p = load<core::vector3df>(element(pos, vStart + i));
		} else if (present) {
			// Shorts are unpacked by offset and scale: with offset 10 and scale 0.5, a stored 4
			// becomes 12.
			const unsigned char* e = element(pos, vStart + i);
			p.X = arrays.PositionOffset.X + float(load<short>(e)) * arrays.PositionScale.X;
			p.Y = arrays.PositionOffset.Y + float(load<short>(e + 2)) * arrays.PositionScale.Y;
			p.Z = arrays.PositionOffset.Z + float(load<short>(e + 4)) * arrays.PositionScale.Z;
		}
		if (present && !worldIdentity)
			world.transformVect(p);
		std::memcpy(out + i * Stride, &p, 12);
	}
	offset = 12;

	// Normals, turned by the world transform; not renormalised.
	if (AttributeMask & video::EVA_NORMAL) {
		const S3DVertexComponentArrays::SComponent& nor = arrays.Normal;
		for (size_t i = 0; i < n; ++i) {
			// Used as it stands when there is no normal stream; with a stream of an unsupported
			// type it is still turned by the world transform.
			core::vector3df v(0.0f, 0.0f, 1.0f);
			if (nor.Data) {
				const unsigned char* e = element(nor, vStart + i);
				// Integer normals are scaled to about -1 to 1: a byte of 127 gives 1, and 64 gives
				// about 0.504.
				if (nor.Type == video::ECT_FLOAT)
					v = load<core::vector3df>(e);
				else if (nor.Type == video::ECT_BYTE)
					v.set(float(static_cast<signed char>(e[0])) * kByteNormalScale,
					      float(static_cast<signed char>(e[1])) * kByteNormalScale,
					      float(static_cast<signed char>(e[2])) * kByteNormalScale);
				else if (nor.Type == video::ECT_SHORT)
					v.set(float(load<short>(e)) * kShortNormalScale, float(load<short>(e + 2)) * kShortNormalScale,
					      float(load<short>(e + 4)) * kShortNormalScale);
				if (!worldIdentity)
					world.rotateVect(v);
			}
			std::memcpy(out + i * Stride + offset, &v, 12);
		}
		offset += 12;
	}

	// Colours: the vertices' own, or the material's diffuse colour when the
	// material is lit and its diffuse colour does not travel per vertex yet.
	if (AttributeMask & video::EVA_COLOR) {
		const S3DVertexComponentArrays::SComponent& col = arrays.Color[0];
		// Colours that are absent or not made of bytes also fall back to the diffuse colour,
		// whether the material is lit or not.
		const bool useDiffuse = !col.Data || (col.Type != video::ECT_BYTE && col.Type != video::ECT_UNSIGNED_BYTE) ||
		                        (Material.getFlag(video::EMF_LIGHTING) && !(Material.HashWord & 1u));
		for (size_t i = 0; i < n; ++i) {
			unsigned char* target = out + i * Stride + offset;
			if (useDiffuse)
				Material.DiffuseColor.toOpenGLColor(target);
			else
				std::memcpy(target, element(col, vStart + i), 4);
		}
		// The vertices now carry the diffuse colour; with this flag commitMaterialChanges() keeps
		// the colour attribute for a lit material.
		if (useDiffuse)
			Material.setFlag(video::EMF_DIFFUSE_BATCHABLE, true);
		offset += 4;
	}

	// Texture coordinates through the texture matrix of their unit.
	for (unsigned layer = 0; layer < 2; ++layer) {
		if (!(AttributeMask & (video::EVA_TEXCOORD0 << layer)))
			continue;
		const S3DVertexComponentArrays::STexCoordComponent& tc = arrays.TexCoord[layer];
		const core::CMatrix4<float>& t =
		    Driver ? Driver->getTransform(video::E_TRANSFORMATION_STATE(video::ETS_TEXTURE_0 + layer))
		           : core::IdentityMatrix;
		const bool identity = t.isIdentity();
		for (size_t i = 0; i < n; ++i) {
			float uv[2] = {0.0f, 0.0f};
			if (tc.Data && tc.Type == video::ECT_FLOAT) {
				std::memcpy(uv, element(tc, vStart + i), 8);
			} else if (tc.Data && tc.Type == video::ECT_SHORT) {
				const unsigned char* e = element(tc, vStart + i);
				uv[0] = tc.Offset.X + float(load<short>(e)) * tc.Scale.X;
				uv[1] = tc.Offset.Y + float(load<short>(e + 2)) * tc.Scale.Y;
			}
			// Missing coordinates stay at 0, 0 and skip the matrix.
			if (tc.Data && !identity) {
				// Both inputs are saved first, because uv[0] is overwritten before uv[1] is
				// computed. The shift sits in elements 8 and 9: a t[8] of 0.25 moves u by 0.25.
				const float u = uv[0], v = uv[1];
				uv[0] = u * t[0] + v * t[4] + t[8];
				uv[1] = u * t[1] + v * t[5] + t[9];
			}
			std::memcpy(out + i * Stride + offset, uv, 8);
		}
		offset += 8;
	}

	VertexWrite += n * Stride;
	return first;
}

// Converts the primitives to triangles and shifts their indices to where the vertices will lie in
// the batch. It must run before those vertices are appended, because the present vertex count is
// taken as their first position.
unsigned CBatchBuffer::append(const void* indices, unsigned vStart, unsigned primitiveCount, E_PRIMITIVE_TYPE type)
{
	const unsigned first = getIndexCount();
	const unsigned needed = getTriangleIndexCount(type, primitiveCount);
	if (!indices || !IndexWrite || !needed || needed > getIndexRoom())
		return first;
	const unsigned short* s = static_cast<const unsigned short*>(indices);
	// With 100 vertices in the batch and vStart 20, base is 80 and source index 25 becomes 105. In
	// an empty batch base wraps to 2^32 - 20, and the cut to 16 bits still turns 25 into 5.
	const unsigned base = getVertexCount() - vStart; // wraps as 16-bit arithmetic does
	const auto put = [this, base](unsigned short a, unsigned short b, unsigned short c) {
		IndexWrite[0] = static_cast<unsigned short>(a + base);
		IndexWrite[1] = static_cast<unsigned short>(b + base);
		IndexWrite[2] = static_cast<unsigned short>(c + base);
		IndexWrite += 3;
	};
	switch (type) {
	case EPT_TRIANGLES:
		// With no shift needed, the triangle list can be copied as it is.
		if (base == 0) {
			std::memcpy(IndexWrite, s, size_t(needed) * 2);
			IndexWrite += needed;
		} else {
			for (unsigned i = 0; i < primitiveCount; ++i)
				put(s[3 * i], s[3 * i + 1], s[3 * i + 2]);
		}
		break;
	case EPT_TRIANGLE_STRIP:
	case EPT_QUAD_STRIP: {
		// A quad strip is the triangle strip over the same indices.
		const unsigned triangles = type == EPT_QUAD_STRIP ? primitiveCount * 2 : primitiveCount;
		for (unsigned i = 0; i < triangles; ++i) {
			// Every second triangle of a strip runs the other way round; swapping its first two
			// corners gives all of them the same winding. Triangle 1 becomes s[2], s[1], s[3].
			if (i & 1)
				put(s[i + 1], s[i], s[i + 2]);
			else
				put(s[i], s[i + 1], s[i + 2]);
		}
		break;
	}
	case EPT_TRIANGLE_FAN:
		for (unsigned i = 0; i < primitiveCount; ++i)
			put(s[0], s[i + 1], s[i + 2]);
		break;
	case EPT_QUADS:
		// Each quad as the fan its direct draw uses.
		for (unsigned i = 0; i < primitiveCount; ++i) {
			// Corners 0, 1, 2, 3 become the triangles 0, 1, 2 and 0, 2, 3.
			put(s[4 * i], s[4 * i + 1], s[4 * i + 2]);
			put(s[4 * i], s[4 * i + 2], s[4 * i + 3]);
		}
		break;
	case EPT_POLYGON:
		// primitiveCount is the number of corners here: 5 corners give 3 triangles around s[0].
		for (unsigned i = 0; i + 2 < primitiveCount; ++i)
			put(s[0], s[i + 1], s[i + 2]);
		break;
	default: break;
	}
	return first;
}

// Appends indices and vertices together. Each part checks only its own block for room, so the
// caller must make sure that both fit, or one may go in without the other.
void CBatchBuffer::append(const S3DVertexComponentArrays& arrays, const void* indices, unsigned vStart, unsigned vEnd,
                          unsigned primitiveCount, E_PRIMITIVE_TYPE type, unsigned* outFirstVertex,
                          unsigned* outFirstIndex)
{
	// Indices go first, since their shift is taken from the vertex count before the new vertices.
	const unsigned firstIndex = indices ? append(indices, vStart, primitiveCount, type) : getIndexCount();
	const unsigned firstVertex = append(arrays, vStart, vEnd);
	if (outFirstVertex)
		*outFirstVertex = firstVertex;
	if (outFirstIndex)
		*outFirstIndex = firstIndex;
}

// vertices must point to a S3DVertexComponentArrays describing the streams, not to raw vertex
// data. Indices left over after the last full triangle are ignored.
void CBatchBuffer::append(const void* vertices, unsigned vertexCount, const unsigned short* indices,
                          unsigned indexCount)
{
	if (!vertices)
		return;
	append(*static_cast<const S3DVertexComponentArrays*>(vertices), indices, 0, vertexCount, indexCount / 3,
	       EPT_TRIANGLES, nullptr, nullptr);
}

// Takes the other buffer's indices as a triangle list. A buffer with other than 16-bit indices is
// skipped entirely, vertices included.
void CBatchBuffer::append(const IMeshBuffer* other)
{
	if (!other || other->getIndexType() != video::EIT_16BIT)
		return;
	S3DVertexComponentArrays arrays;
	arrays.assign(other->getVertices(), other->getVertexType());
	append(arrays, other->getIndices(), 0, other->getVertexCount(), other->getIndexCount() / 3, EPT_TRIANGLES, nullptr,
	       nullptr);
}

// Accounts for vertices the caller wrote straight into the block, in the current layout. position
// must be the start of a vertex in it: 320 bytes in, with a stride of 32, it gives index 10. A
// count beyond the free space fills the batch to its end.
unsigned CBatchBuffer::commit(const void* position, unsigned count)
{
	const unsigned index = unsigned((static_cast<const unsigned char*>(position) - VertexStart) / Stride);
	const size_t bytes = size_t(count) * Stride;
	VertexWrite = bytes <= getVertexBytesFree() ? VertexWrite + bytes : VertexEnd;
	return index;
}

// Empties the batch but keeps blocks, layout and material for the next filling.
void CBatchBuffer::reset()
{
	VertexWrite = VertexStart;
	IndexWrite = IndexStart;
}

unsigned CBatchBuffer::getVertexCount() const { return getVertexBytesUsed() / Stride; }

// append() leaves the box alone, so this has to be called after filling. It reads the first 12
// bytes of each vertex, where the layout always puts the position.
void CBatchBuffer::recalculateBoundingBox()
{
	const unsigned n = getVertexCount();
	if (!n) {
		BoundingBox.reset(core::vector3df(0.0f, 0.0f, 0.0f));
		return;
	}
	// Starting from the first vertex keeps the origin out of the box unless a vertex lies there.
	BoundingBox.reset(load<core::vector3df>(VertexStart));
	for (unsigned i = 1; i < n; ++i)
		BoundingBox.addInternalPoint(load<core::vector3df>(VertexStart + size_t(i) * Stride));
}

// Address of one attribute of vertex i, or null if the batch does not hold it as floats. The index
// is not checked here and must be below getVertexCount().
unsigned char* CBatchBuffer::attribute(unsigned i, const S3DVertexComponentArrays::SComponent& stream) const
{
	if (!stream.Data || stream.Type != video::ECT_FLOAT)
		return nullptr;
	return static_cast<unsigned char*>(stream.Data) + size_t(i) * stream.Stride;
}

namespace
{
// Stands in for an attribute the batch does not hold.
core::vector3df s_noVector(0.0f, 0.0f, 0.0f);
} // namespace

const core::vector3df& CBatchBuffer::getPosition(unsigned i) const
{
	unsigned char* p = attribute(i, Vertices.Position);
	return p ? *reinterpret_cast<core::vector3df*>(p) : s_noVector;
}

core::vector3df& CBatchBuffer::getPosition(unsigned i)
{
	// The cast only removes the const added for the lookup; the vertex block itself is writable.
	return const_cast<core::vector3df&>(static_cast<const CBatchBuffer*>(this)->getPosition(i));
}

const core::vector3df& CBatchBuffer::getNormal(unsigned i) const
{
	unsigned char* p = attribute(i, Vertices.Normal);
	return p ? *reinterpret_cast<core::vector3df*>(p) : s_noVector;
}

core::vector3df& CBatchBuffer::getNormal(unsigned i)
{
	return const_cast<core::vector3df&>(static_cast<const CBatchBuffer*>(this)->getNormal(i));
}

const core::vector2df& CBatchBuffer::getTCoords(unsigned i, unsigned layer) const
{
	// Layers count from 1 here: layer 1 is TexCoord[0] and layer 2 is TexCoord[1]; other numbers
	// get noTCoords().
	unsigned char* p = layer >= 1 && layer <= 2 ? attribute(i, Vertices.TexCoord[layer - 1]) : nullptr;
	return p ? *reinterpret_cast<core::vector2df*>(p) : noTCoords();
}

core::vector2df& CBatchBuffer::getTCoords(unsigned i, unsigned layer)
{
	return const_cast<core::vector2df&>(static_cast<const CBatchBuffer*>(this)->getTCoords(i, layer));
}

// Only the vertex hint is stored; a hint for the index buffer alone has no effect.
void CBatchBuffer::setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
{
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		VertexHint = hint;
}

// Counts vertex changes only. append() and commit() do not call it, so whoever alters the vertices
// has to.
void CBatchBuffer::setDirty(E_BUFFER_TYPE buffer)
{
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		++VertexChangedID;
}

} // namespace scene
} // namespace engine
