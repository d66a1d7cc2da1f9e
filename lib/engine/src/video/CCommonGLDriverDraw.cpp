// The GL driver's draw path. Sections, in order:
//   helpers                  GL types, the indices a draw reads, sphere coordinates
//   the batching decision    batch or draw directly, and the flush
//   the direct draw          every primitive type, and 32-bit indices
//   client arrays            set-up, tear-down and enables
//   software sphere mapping
//   hardware buffers
//   process buffers
//   stencil shadows
#include "video/CCommonGLDriver.h"

#include "core/array.h"
#include "os/CProcessBufferHeap.h"
#include "os/Printer.h"
#include "scene/CBatchBuffer.h"
#include "scene/IMeshBuffer.h"
#include "video/IMaterialRenderer.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine
{
namespace video
{

// --- helpers -----------------------------------------------------------------
namespace
{

// A batch addresses its vertices with 16-bit indices.
const unsigned kMaxBatchVertexCount = 65535;

// glType uses the component type as the index. The last three kinds all read as GL_FLOAT, and so
// does a kind beyond the table.
const GLenum kVertexComponentTypeMap[7] = {GL_BYTE,  GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                                           GL_FLOAT, GL_FLOAT,         GL_FLOAT};
// uploadBufferObject picks the usage with mapping & 3, so the four entries cover each possible
// index.
const GLenum kHWMappingMap[4] = {0, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, 0};

GLenum glType(unsigned kind) { return kind < 7 ? kVertexComponentTypeMap[kind] : GL_FLOAT; }

bool isPointType(scene::E_PRIMITIVE_TYPE type) { return type == scene::EPT_POINTS || type == scene::EPT_POINT_SPRITES; }

// Indices a draw of count primitives of the type reads.
uint64_t indicesRead(scene::E_PRIMITIVE_TYPE type, unsigned count)
{
	// The sum is done in 64 bits because three or four times a large 32-bit count would wrap. As
	// examples, 4 triangles in a strip read 6 indices, and 3 quads in a strip read 8.
	const uint64_t c = count;
	switch (type) {
	case scene::EPT_LINE_STRIP: return c + 1;
	case scene::EPT_LINES: return 2 * c;
	case scene::EPT_TRIANGLE_STRIP:
	case scene::EPT_TRIANGLE_FAN: return c + 2;
	case scene::EPT_TRIANGLES: return 3 * c;
	case scene::EPT_QUAD_STRIP: return 2 * c + 2;
	case scene::EPT_QUADS: return 4 * c;
	default: // points, line loops, polygons
		return c;
	}
}

const void* byteOffset(const void* p, uintptr_t bytes)
{
	return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(p) + bytes);
}

void setClientState(GLenum array, bool on)
{
	if (on)
		glEnableClientState_1(array);
	else
		glDisableClientState_1(array);
}

// Vertex data may sit at an address that is not aligned for T. Copying the bytes works there,
// where reading through a cast pointer would be undefined.
template <class T>
T load(const void* p)
{
	T v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

// Texture coordinates of a reflection vector r scaled by m, by orientation.
void storeSphereCoords(void* out, const core::vector3df& r, float m, E_ORTHO_ORIENTATION orientation)
{
	// The scaled components lie around zero, and adding 0.5 centres them in the texture. With r.X
	// * m = 0.5 and r.Y = 0, the default gives (1, 0.5), 90 degrees gives (0.5, 0) and 270 degrees
	// gives (0.5, 1).
	float uv[2];
	switch (orientation) {
	case EOO_90:
		uv[0] = 0.5f + r.Y * m;
		uv[1] = 0.5f - r.X * m;
		break;
	case EOO_180:
		uv[0] = 0.5f + r.X * m;
		uv[1] = 0.5f - r.Y * m;
		break;
	case EOO_270:
		uv[0] = 0.5f + r.Y * m;
		uv[1] = 0.5f + r.X * m;
		break;
	default:
		uv[0] = 0.5f + r.X * m;
		uv[1] = 0.5f + r.Y * m;
		break;
	}
	std::memcpy(out, uv, sizeof(uv));
}

} // namespace

// Follows GL's sphere map formula: the eye-space direction to the vertex is reflected at the
// normal and scaled by half the length of (r.X, r.Y, r.Z + 1) inverted. For p = (0, 0, -1) and n =
// (0.707, 0, 0.707), r is (1, 0, 0), the length is 1.414, m is 0.354 and the result is (0.854,
// 0.5). Inputs and output are indexed by absolute vertex number, so out must reach up to
// vertexEnd.
void computeSphereMapTexCoords(const core::CMatrix4<float>& modelView, const core::CMatrix4<float>* normalMatrix,
                               unsigned vertexStart, unsigned vertexEnd, const void* positions, unsigned positionStride,
                               const void* normals, unsigned normalStride, void* out, unsigned outStride,
                               E_ORTHO_ORIENTATION orientation)
{
	for (unsigned v = vertexStart; v < vertexEnd; ++v) {
		core::vector3df p = load<core::vector3df>(byteOffset(positions, uintptr_t(v) * positionStride));
		modelView.transformVect(p);
		p.normalize();
		core::vector3df n = load<core::vector3df>(byteOffset(normals, uintptr_t(v) * normalStride));
		if (normalMatrix) {
			normalMatrix->rotateVect(n);
			n.normalize();
		} else {
			modelView.rotateVect(n);
		}
		core::vector3df r = p - n * (2.0f * p.dotProduct(n));
		r.Z += 1.0f;
		const float length = r.getLength();
		// The length is zero when the reflection points exactly along negative z. The scale is
		// then zero and the vertex gets the middle of the texture.
		const float m = length > 0.0f ? 0.5f / length : 0.0f;
		storeSphereCoords(static_cast<unsigned char*>(out) + size_t(v) * outStride, r, m, orientation);
	}
}

// The cheaper form uses the rotated normal itself, without the view direction, so positions are
// not needed. A unit normal of (0.6, 0, 0.8) gives u = 0.5 + 0.6 * 0.5 = 0.8 and v = 0.5 in the
// default orientation.
void computeSimpleSphereMapTexCoords(const core::CMatrix4<float>& modelView, unsigned vertexStart, unsigned vertexEnd,
                                     const void* normals, unsigned normalStride, void* out, unsigned outStride,
                                     bool normalize, E_ORTHO_ORIENTATION orientation)
{
	for (unsigned v = vertexStart; v < vertexEnd; ++v) {
		core::vector3df r = load<core::vector3df>(byteOffset(normals, uintptr_t(v) * normalStride));
		modelView.rotateVect(r);
		if (normalize)
			r.normalize();
		storeSphereCoords(static_cast<unsigned char*>(out) + size_t(v) * outStride, r, 0.5f, orientation);
	}
}

// --- the batching decision ---------------------------------------------------

void CCommonGLDriver::drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart,
                                              unsigned vertexEnd, unsigned primitiveCount, E_VERTEX_TYPE vertexType,
                                              scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
                                              IDriverBinding** binding)
{
	(void)binding;
	const bool batching = getOption(EVDO_BATCHING);
	// An inverted range counts as zero vertices, which keeps the unsigned subtraction from
	// wrapping.
	const unsigned n = vertexEnd > vertexStart ? vertexEnd - vertexStart : 0;
	// Points and lines cannot join a batch of triangles; line loops are drawn
	// directly as well, so that they are drawn at all.
	const bool lineOrPoint = isPointType(primitiveType) || primitiveType == scene::EPT_LINE_STRIP ||
	                         primitiveType == scene::EPT_LINE_LOOP || primitiveType == scene::EPT_LINES;
	// What passes is a small indexed draw with 16-bit indices. The rest, such as larger meshes,
	// 32-bit indices or draws without client indices, falls through to the direct draw below.
	if (batching && BatchBuffer && n > 0 && n < MaxBatchVertices && !lineOrPoint && indexType == EIT_16BIT && indices &&
	    primitiveCount > 0)
	{
		const unsigned indexCount = scene::CBatchBuffer::getTriangleIndexCount(primitiveType, primitiveCount);
		// Three limits hold at once: the free vertex bytes, 65535 vertices in total so that 16-bit
		// indices can reach them, and the room for indices.
		const auto fits = [&]() {
			const uint64_t bytes = uint64_t(n) * BatchBuffer->getVertexStride();
			return BatchBuffer->getVertexBytesFree() >= bytes &&
			       BatchBuffer->getVertexBytesUsed() + bytes <=
			           uint64_t(BatchBuffer->getVertexStride()) * kMaxBatchVertexCount &&
			       BatchBuffer->getIndexRoom() >= indexCount;
		};
		// A full batch is drawn and emptied, and the test is then repeated, because a draw may be
		// too large even for an empty batch.
		if (!fits())
			flush();
		if (indexCount > 0 && fits()) {
			const S3DVertexComponentArrays& arrays = convertVertexType(vertices, vertexType);
			BatchBuffer->append(indices, vertexStart, primitiveCount, primitiveType);
			BatchBuffer->append(arrays, vertexStart, vertexEnd);
			return;
		}
		// No room even in an empty batch (no batch store outside a frame): drawn directly.
	}
	// A direct draw would overtake the batch and change the drawing order, so the batch goes first
	// unless the option waives that. With batching off there is nothing pending, since setOption
	// flushed when it was switched off.
	if (batching && !getOption(EVDO_DIRECT_DRAW_NO_FLUSH))
		flush();
	drawVertexPrimitiveListDirect(vertices, indices, vertexStart, vertexEnd, primitiveCount, vertexType, primitiveType,
	                              indexType, false);
}

void CCommonGLDriver::flush()
{
	if (!BatchBuffer || BatchBuffer->getIndexCount() == 0)
		return;
	// Batching is off while the batch itself is drawn. Otherwise this draw would be sent back into
	// the batch it comes from, or into another flush. CNullDriver::setOption is called directly
	// because this class's own setOption flushes when batching is switched off.
	Flushing = true;
	const bool batching = getOption(EVDO_BATCHING);
	if (batching)
		CNullDriver::setOption(EVDO_BATCHING, false);
	drawMeshBuffer(BatchBuffer);
	// The batch is emptied before batching resumes, so that new geometry starts in an empty store
	// and what was just drawn is not drawn twice.
	BatchBuffer->reset();
	if (batching)
		CNullDriver::setOption(EVDO_BATCHING, true);
	Flushing = false;
}

// The result is a reference to one member that the next conversion overwrites. Copy it if it must
// outlive another call, as the direct draw does.
const S3DVertexComponentArrays& CCommonGLDriver::convertVertexType(const void* vertices, E_VERTEX_TYPE type)
{
	ConvertedArrays.assign(vertices, type);
	return ConvertedArrays;
}

// --- the direct draw ---------------------------------------------------------

void CCommonGLDriver::drawVertexPrimitiveListDirect(const void* vertices, const void* indices, unsigned vertexStart,
                                                    unsigned vertexEnd, unsigned primitiveCount,
                                                    E_VERTEX_TYPE vertexType, scene::E_PRIMITIVE_TYPE primitiveType,
                                                    E_INDEX_TYPE indexType, bool inVertexBuffer)
{
	applyMatricesChanges(Transformation3DChanged);
	if (!primitiveCount || vertexStart == vertexEnd || !checkPrimitiveCount(primitiveCount))
		return;
	// Null indices are valid in two cases: points are drawn without indices, and with an element
	// buffer bound a null pointer means offset zero in that buffer.
	if (!vertices || (!indices && !isPointType(primitiveType) && !Shadow.ElementArrayBuffer)) {
		os::Printer::log("Could not draw: no vertices or no indices.", ELL_WARNING);
		return;
	}
	PrimitivesDrawn += primitiveCount;
	if (RenderMode == ERM_2D)
		++DrawCalls2D;
	else
		++DrawCalls;

	// This is a copy on purpose, because the shared conversion result may be replaced while the
	// draw is under way.
	const S3DVertexComponentArrays arrays = convertVertexType(vertices, vertexType);
	// Points ignore their indices, so their width does not matter and they take the plain path.
	if (indexType == EIT_32BIT && !isPointType(primitiveType)) {
		drawIndices32(arrays, static_cast<const uint32_t*>(indices), vertexStart, vertexEnd, primitiveCount,
		              primitiveType, inVertexBuffer);
		return;
	}
	drawArrays(arrays, static_cast<const GLushort*>(indices), vertexStart, vertexEnd, primitiveCount, primitiveType,
	           inVertexBuffer, nullptr);
}

void CCommonGLDriver::drawArrays(const S3DVertexComponentArrays& arrays, const GLushort* indices, unsigned vertexStart,
                                 unsigned vertexEnd, unsigned primitiveCount, scene::E_PRIMITIVE_TYPE primitiveType,
                                 bool inVertexBuffer, const void* bufferOrigin)
{
	if (RenderMode == ERM_2D)
		setRenderStates2DMode();
	else
		setRenderStates3DMode();

	// The mask says which attributes the current material wants. For points, the texture
	// coordinate bits 4 to 7 and bit 1 are removed.
	unsigned mask = BatchBuffer->getAttributeMask();
	if (isPointType(primitiveType))
		mask &= ~0xF2u;

	// softTexGen redirects texture coordinates to generated data, so it works on a copy and the
	// caller's arrays keep their pointers.
	S3DVertexComponentArrays local = arrays;
	void* texGenBuffers[4] = {nullptr, nullptr, nullptr, nullptr};
	// A unit is generated only if it has a generator and the mask asks for its coordinates. With
	// TexGenUnits 3 and a mask of 0x11, the result is 1, so unit 0 alone is computed.
	const unsigned generated = TexGenUnits & (mask >> 4) & 0xFu;
	if (generated) {
		if (inVertexBuffer)
			os::Printer::log("software texgen from VBO not supported", "CCommonGLDriver::drawVertexPrimitiveList",
			                 ELL_WARNING);
		else
			softTexGen(generated, texGenBuffers, local, vertexStart, vertexEnd);
	}

	bool texMatrixPushed = false;
	// The returned mask can be smaller than the one passed in, since streams without data are
	// taken out. The clean-up below needs this reduced mask and the same arrays, or its matrix
	// pops would not match the pushes.
	mask = setupArrays(mask, local, inVertexBuffer, bufferOrigin, &texMatrixPushed);
	drawPrimitives(indices, primitiveCount, primitiveType);
	// A draw that read a colour array leaves the current colour undefined.
	if (mask & EVA_COLOR)
		Shadow.ColorKnown = false;
	unsetupArrays(mask, local, texMatrixPushed);
	// GL reads the generated coordinates during the draw call, so the buffers can be given back
	// only after it.
	for (void* buffer : texGenBuffers)
		if (buffer)
			engine::releaseProcessBuffer(buffer);
}

void CCommonGLDriver::drawPrimitives(const GLushort* indices, unsigned count, scene::E_PRIMITIVE_TYPE type)
{
	const SMaterial& material = getCurrentMaterial();
	const bool wireframe = material.getFlag(EMF_WIREFRAME);
	const bool pointCloud = material.getFlag(EMF_POINTCLOUD);
	// Index values can be read only when they are in client memory.
	const bool clientIndices = Shadow.ElementArrayBuffer == 0 && indices;
	// Every index the primitives read, for the draws that take them all at once.
	const uint64_t all = indicesRead(type, count);
	// The offset is counted in indices of two bytes. It works for a client pointer and equally for
	// a null pointer with a bound element buffer, where the sum is a plain byte offset.
	const auto elements = [indices](GLenum mode, uint64_t n, uint64_t first) {
		glDrawElements_1(mode, GLsizei(n), GL_UNSIGNED_SHORT, byteOffset(indices, uintptr_t(first) * 2));
	};
	const auto loopOf = [](const GLushort* list, GLsizei n) {
		glDrawElements_1(GL_LINE_LOOP, n, GL_UNSIGNED_SHORT, list);
	};

	switch (type) {
	case scene::EPT_POINTS:
	case scene::EPT_POINT_SPRITES: {
		// Without either extension, point sprites fall back to ordinary points, and the sprite
		// state is left alone.
		const bool sprites = type == scene::EPT_POINT_SPRITES &&
		                     (queryOpenGLFeature(EGLF_ARB_POINT_SPRITE) || queryOpenGLFeature(EGLF_OES_POINT_SPRITE));
		if (sprites) {
			glEnable_1(GL_POINT_SPRITE_OES);
			glTexEnvf_1(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1.0f);
		}
		glPointParameterf_1(GL_POINT_FADE_THRESHOLD_SIZE, 60.0f);
		glPointSize_1(material.Thickness);
		// Points take the vertices in array order from 0, without reading indices.
		glDrawArrays_1(GL_POINTS, 0, GLsizei(count));
		if (sprites) {
			glDisable_1(GL_POINT_SPRITE_OES);
			glTexEnvf_1(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0.0f);
		}
		break;
	}
	case scene::EPT_LINE_STRIP: elements(GL_LINE_STRIP, all, 0); break;
	case scene::EPT_LINE_LOOP: elements(GL_LINE_LOOP, all, 0); break;
	case scene::EPT_LINES: elements(GL_LINES, all, 0); break;
	case scene::EPT_TRIANGLE_STRIP:
		// A wireframe strip is drawn as one closed loop per triangle. Triangle i uses indices i to
		// i + 2, so consecutive loops start one index apart.
		if (wireframe)
			for (unsigned i = 0; i < count; ++i)
				elements(GL_LINE_LOOP, 3, i);
		else
			elements(pointCloud ? GL_POINTS : GL_TRIANGLE_STRIP, all, 0);
		break;
	case scene::EPT_TRIANGLE_FAN:
		if (wireframe) {
			elements(GL_LINE_LOOP, count, 0);
			for (unsigned i = 2; clientIndices && i <= count; ++i) {
				const GLushort pair[2] = {indices[0], indices[i]};
				glDrawElements_1(GL_LINES, 2, GL_UNSIGNED_SHORT, pair);
			}
		} else {
			elements(pointCloud ? GL_POINTS : GL_TRIANGLE_FAN, all, 0);
		}
		break;
	case scene::EPT_TRIANGLES:
		if (wireframe)
			for (unsigned i = 0; i < count; ++i)
				elements(GL_LINE_LOOP, 3, uint64_t(i) * 3);
		else
			elements(pointCloud ? GL_POINTS : GL_TRIANGLES, all, 0);
		break;
	case scene::EPT_QUAD_STRIP:
		// A strip lists its corners in zigzag, so the outline of quad i needs them as 2i, 2i + 1,
		// 2i + 3, 2i + 2; for the first quad that is 0, 1, 3, 2. This reordering has to read the
		// indices. If they lie in a buffer object, a single line strip through them is drawn
		// instead.
		if (wireframe && clientIndices) {
			for (unsigned i = 0; i < count; ++i) {
				const GLushort quad[4] = {indices[2 * i], indices[2 * i + 1], indices[2 * i + 3], indices[2 * i + 2]};
				loopOf(quad, 4);
			}
		} else if (wireframe) {
			elements(GL_LINE_STRIP, all, 0);
		} else {
			elements(pointCloud ? GL_POINTS : GL_TRIANGLE_STRIP, all, 0);
		}
		break;
	case scene::EPT_QUADS:
		// GL ES has no quad primitive, so each quad becomes a fan of four indices. Quad 2 starts
		// at index 8, which is byte 16.
		if (wireframe)
			for (unsigned i = 0; i < count; ++i)
				elements(GL_LINE_LOOP, 4, uint64_t(i) * 4);
		else if (pointCloud)
			elements(GL_POINTS, all, 0);
		else
			for (unsigned i = 0; i < count; ++i)
				elements(GL_TRIANGLE_FAN, 4, uint64_t(i) * 4);
		break;
	// For a polygon the count is the number of corners, not of triangles, so it is also the number
	// of indices read.
	case scene::EPT_POLYGON:
		elements(wireframe ? GL_LINE_LOOP : pointCloud ? GL_POINTS : GL_TRIANGLE_FAN, all, 0);
		break;
	default: break;
	}
}

// The index values are read here on the CPU, so they must be in client memory.
// createHardwareBuffer ensures that for mesh buffers by keeping 32-bit indices out of buffer
// objects.
void CCommonGLDriver::drawIndices32(const S3DVertexComponentArrays& arrays, const uint32_t* indices,
                                    unsigned vertexStart, unsigned vertexEnd, unsigned primitiveCount,
                                    scene::E_PRIMITIVE_TYPE primitiveType, bool inVertexBuffer)
{
	const uint64_t count = indicesRead(primitiveType, primitiveCount);

	// Every index fits in 16 bits: the same draw with narrowed indices.
	GLushort* narrow = static_cast<GLushort*>(allocProcessBuffer(size_t(count) * 2));
	if (!narrow)
		return;
	// The check and the narrowing share one pass, which stops at the first index above 65535. The
	// partly filled copy is then discarded.
	bool fits = true;
	for (uint64_t k = 0; k < count && fits; ++k) {
		fits = indices[k] <= 0xFFFFu;
		narrow[k] = GLushort(indices[k]);
	}
	if (fits) {
		drawArrays(arrays, narrow, vertexStart, vertexEnd, primitiveCount, primitiveType, inVertexBuffer, nullptr);
		engine::releaseProcessBuffer(narrow);
		return;
	}
	engine::releaseProcessBuffer(narrow);

	// Otherwise the primitives become independent triangles (or lines) and are
	// drawn in runs whose vertices lie within a 16-bit span, each from vertex
	// pointers moved to the run's lowest vertex.
	const bool lines = primitiveType == scene::EPT_LINE_STRIP || primitiveType == scene::EPT_LINE_LOOP ||
	                   primitiveType == scene::EPT_LINES;
	// The list is cut only at multiples of this, so that a line or triangle is not split between
	// two runs.
	const unsigned group = lines ? 2 : 3;
	core::array<uint32_t> list;
	const auto add = [&list](uint32_t a, uint32_t b) {
		list.push_back(a);
		list.push_back(b);
	};
	const auto add3 = [&list](uint32_t a, uint32_t b, uint32_t c) {
		list.push_back(a);
		list.push_back(b);
		list.push_back(c);
	};
	switch (primitiveType) {
	case scene::EPT_LINE_STRIP:
		for (unsigned i = 0; i < primitiveCount; ++i)
			add(indices[i], indices[i + 1]);
		break;
	// The modulo closes the loop: four points give the pairs (0, 1), (1, 2), (2, 3) and (3, 0).
	case scene::EPT_LINE_LOOP:
		for (unsigned i = 0; i < primitiveCount; ++i)
			add(indices[i], indices[(i + 1) % primitiveCount]);
		break;
	case scene::EPT_LINES:
		for (unsigned i = 0; i < 2 * primitiveCount; ++i)
			list.push_back(indices[i]);
		break;
	case scene::EPT_TRIANGLES:
		for (unsigned i = 0; i < 3 * primitiveCount; ++i)
			list.push_back(indices[i]);
		break;
	case scene::EPT_TRIANGLE_STRIP:
	case scene::EPT_QUAD_STRIP: {
		// A quad strip is the same sequence as a triangle strip with two triangles per quad: 3
		// quads read 8 indices and give 6 triangles.
		const unsigned triangles = primitiveType == scene::EPT_QUAD_STRIP ? primitiveCount * 2 : primitiveCount;
		// In a strip the winding alternates. Odd triangles swap their first two corners so that
		// all face the same way once they stand alone: triangle 1 becomes 2, 1, 3.
		for (unsigned i = 0; i < triangles; ++i)
			if (i & 1)
				add3(indices[i + 1], indices[i], indices[i + 2]);
			else
				add3(indices[i], indices[i + 1], indices[i + 2]);
		break;
	}
	case scene::EPT_TRIANGLE_FAN:
		for (unsigned i = 0; i < primitiveCount; ++i)
			add3(indices[0], indices[i + 1], indices[i + 2]);
		break;
	case scene::EPT_QUADS:
		// Each quad is split along the diagonal from its first to its third corner, which gives
		// the corners 0, 1, 2 and 0, 2, 3.
		for (unsigned i = 0; i < primitiveCount; ++i) {
			add3(indices[4 * i], indices[4 * i + 1], indices[4 * i + 2]);
			add3(indices[4 * i], indices[4 * i + 2], indices[4 * i + 3]);
		}
		break;
	case scene::EPT_POLYGON:
		// Here the count is the number of corners, so n corners give n - 2 triangles. Writing the
		// test as i + 2 avoids an unsigned underflow for fewer than two corners.
		for (unsigned i = 0; i + 2 < primitiveCount; ++i)
			add3(indices[0], indices[i + 1], indices[i + 2]);
		break;
	default: break;
	}

	const scene::E_PRIMITIVE_TYPE runType = lines ? scene::EPT_LINES : scene::EPT_TRIANGLES;
	// The start of the unshifted data is kept for draws from a buffer object. Offsets measured
	// from the shifted position would cancel the shift: with a lowest vertex of 70000 and a stride
	// of 32, the position must begin at byte 2240000 and not at 0.
	const void* origin = arrays.Position.Data;
	core::array<GLushort> run;
	unsigned first = 0;
	while (first < list.size()) {
		// A run grows while its lowest and highest vertex are at most 65535 apart. Given the
		// triangles (0, 1, 2), (3, 65534, 65535) and (70000, 70001, 70002), the first two form one
		// run, and the third starts a new one in which its indices become 0, 1, 2.
		uint32_t lo = 0xFFFFFFFFu, hi = 0;
		unsigned end = first;
		while (end + group <= list.size()) {
			uint32_t groupLo = lo, groupHi = hi;
			// The new bounds are tried on copies, so a primitive that does not fit leaves the
			// bounds of the run unchanged.
			for (unsigned k = 0; k < group; ++k) {
				groupLo = list[end + k] < groupLo ? list[end + k] : groupLo;
				groupHi = list[end + k] > groupHi ? list[end + k] : groupHi;
			}
			if (groupHi - groupLo > 0xFFFFu)
				break;
			lo = groupLo;
			hi = groupHi;
			end += group;
		}
		if (end == first) {
			// A primitive that alone spans more than 16 bits cannot be drawn.
			first += group;
			continue;
		}
		run.set_used(0);
		for (unsigned k = first; k < end; ++k)
			run.push_back(GLushort(list[k] - lo));
		S3DVertexComponentArrays shifted = arrays;
		// Each stream moves by its own stride, so all of them still begin at the same vertex. An
		// absent stream stays null and is still recognised as missing.
		const auto shift = [lo](S3DVertexComponentArrays::SComponent& c) {
			if (c.Data)
				c.Data = static_cast<unsigned char*>(c.Data) + uintptr_t(lo) * c.Stride;
		};
		shift(shifted.Position);
		shift(shifted.Normal);
		shift(shifted.TexCoord[0]);
		shift(shifted.TexCoord[1]);
		shift(shifted.Color[0]);
		shift(shifted.Color[1]);
		// Counted from the lowest vertex, the run covers vertices 0 to hi - lo. The end is
		// exclusive, hence the added one. Software sphere mapping then also computes no more than
		// this span.
		drawArrays(shifted, run.pointer(), 0, hi - lo + 1, (end - first) / group, runType, inVertexBuffer, origin);
		first = end;
	}
}

// --- client arrays -----------------------------------------------------------

unsigned CCommonGLDriver::setupArrays(unsigned mask, const S3DVertexComponentArrays& arrays, bool inVertexBuffer,
                                      const void* bufferOrigin, bool* texMatrixPushed)
{
	S3DVertexComponentArrays a = arrays;
	if (inVertexBuffer) {
		// In a buffer object the pointers are offsets from the first position.
		const uintptr_t origin = reinterpret_cast<uintptr_t>(bufferOrigin ? bufferOrigin : a.Position.Data);
		// Null pointers are left alone so that the tests below still see a missing stream. Without
		// a separate origin the position itself becomes offset 0, and a normal stored 12 bytes
		// behind it becomes offset 12.
		const auto toOffset = [origin](S3DVertexComponentArrays::SComponent& c) {
			if (c.Data)
				c.Data = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(c.Data) - origin);
		};
		toOffset(a.Normal);
		toOffset(a.TexCoord[0]);
		toOffset(a.TexCoord[1]);
		toOffset(a.Color[0]);
		toOffset(a.Color[1]);
		a.Position.Data = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(a.Position.Data) - origin);
	}
	// GL is told only about arrays whose enable differs from the last draw. This relies on
	// LastAttributeMask being true to GL.
	const unsigned changed = mask ^ LastAttributeMask;

	// Positions that are not floats are stored scaled, and the matrix undoes this as p * scale +
	// offset: a stored 100 with scale 0.5 and offset 10 becomes 60. The push goes to the model
	// view stack, which must be the selected one on entry. unsetupArrays pops it under the same
	// condition.
	if (a.Position.Type != ECT_FLOAT) {
		GLfloat m[16] = {};
		m[0] = a.PositionScale.X;
		m[5] = a.PositionScale.Y;
		m[10] = a.PositionScale.Z;
		m[12] = a.PositionOffset.X;
		m[13] = a.PositionOffset.Y;
		m[14] = a.PositionOffset.Z;
		m[15] = 1.0f;
		glPushMatrix_1();
		glMultMatrixf_1(m);
	}
	setArrayPointer(EAP_VERTEX, 3, glType(a.Position.Type), GLsizei(a.Position.Stride), a.Position.Data);

	if (mask & EVA_NORMAL) {
		if (a.Normal.Data) {
			if (changed & EVA_NORMAL)
				glEnableClientState_1(GL_NORMAL_ARRAY);
			setArrayPointer(EAP_NORMAL, 3, glType(a.Normal.Type), GLsizei(a.Normal.Stride), a.Normal.Data);
		} else {
			// The vertices then share one constant normal. The array is turned off if the last
			// draw left it on, and the bit is removed so that the returned mask shows what is
			// really enabled.
			os::Printer::log("missing normal component", ELL_WARNING);
			if (LastAttributeMask & EVA_NORMAL)
				glDisableClientState_1(GL_NORMAL_ARRAY);
			glNormal3f_1(0.0f, 0.0f, 1.0f);
			mask &= ~unsigned(EVA_NORMAL);
		}
	} else if (changed & EVA_NORMAL) {
		glDisableClientState_1(GL_NORMAL_ARRAY);
	}

	// The mask has four texture units but the arrays carry two streams, so units 2 and 3 count as
	// missing when they are asked for. A unit that was off and stays off is skipped.
	for (unsigned unit = 0; unit < 4; ++unit) {
		const unsigned bit = EVA_TEXCOORD0 << unit;
		if (!((mask | changed) & bit))
			continue;
		if (!(mask & bit)) {
			setClientActiveTexture(unit);
			glDisableClientState_1(GL_TEXTURE_COORD_ARRAY);
			continue;
		}
		const S3DVertexComponentArrays::STexCoordComponent* stream =
		    unit < 2 && a.TexCoord[unit].Data ? &a.TexCoord[unit] : nullptr;
		setClientActiveTexture(unit);
		if (!stream) {
			os::Printer::log("missing tex coord component", ELL_WARNING);
			if (LastAttributeMask & bit)
				glDisableClientState_1(GL_TEXTURE_COORD_ARRAY);
			mask &= ~bit;
			continue;
		}
		if (changed & bit)
			glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
		if (stream->Type != ECT_FLOAT) {
			// The switch to the texture matrix is made once for all units, and the flag tells
			// unsetupArrays to switch back. It comes after the position matrix was pushed, which
			// therefore still landed on the model view stack.
			if (!*texMatrixPushed) {
				glMatrixMode_1(GL_TEXTURE);
				*texMatrixPushed = true;
			}
			// The texture matrix stack is the active unit's.
			setActiveTexture(unit);
			GLfloat m[16] = {};
			m[0] = stream->Scale.X;
			m[5] = stream->Scale.Y;
			m[10] = 1.0f;
			m[12] = stream->Offset.X;
			m[13] = stream->Offset.Y;
			m[15] = 1.0f;
			glPushMatrix_1();
			glMultMatrixf_1(m);
		}
		setArrayPointer(EAP_TEXCOORD0 + unit, 2, glType(stream->Type), GLsizei(stream->Stride), stream->Data);
	}

	if (mask & EVA_COLOR) {
		const SMaterial& material = getCurrentMaterial();
		// The colour array is used when lighting is off or when the lowest bit of HashWord is set.
		// Otherwise the array is turned off and the material's diffuse colour becomes the current
		// colour for the whole draw.
		if (a.Color[0].Data && (!material.getFlag(EMF_LIGHTING) || (material.HashWord & 1u))) {
			if (changed & EVA_COLOR)
				glEnableClientState_1(GL_COLOR_ARRAY);
			// The array gives every vertex its colour; the current colour is not read.
			setArrayPointer(EAP_COLOR, 4, glType(a.Color[0].Type), GLsizei(a.Color[0].Stride), a.Color[0].Data);
		} else {
			if (LastAttributeMask & EVA_COLOR)
				glDisableClientState_1(GL_COLOR_ARRAY);
			setCurrentColor(material.DiffuseColor);
			mask &= ~unsigned(EVA_COLOR);
		}
	} else if (changed & EVA_COLOR) {
		glDisableClientState_1(GL_COLOR_ARRAY);
	}
	// The caller gets the arrays that are really enabled and must pass this mask on to
	// unsetupArrays.
	return mask;
}

// Undoes the matrix pushes of setupArrays and repeats its conditions exactly, since one pop too
// many or too few would spoil the stacks for later draws. The texture matrices go first while the
// texture stack is selected, and the position matrix follows after the switch back. The arrays
// stay enabled and are merely recorded, which saves toggling them when the next draw wants the
// same ones.
void CCommonGLDriver::unsetupArrays(unsigned mask, const S3DVertexComponentArrays& arrays, bool texMatrixPushed)
{
	for (unsigned unit = 0; unit < 2; ++unit)
		if ((mask & (EVA_TEXCOORD0 << unit)) && arrays.TexCoord[unit].Data && arrays.TexCoord[unit].Type != ECT_FLOAT) {
			setClientActiveTexture(unit);
			setActiveTexture(unit);
			glPopMatrix_1();
		}
	if (texMatrixPushed)
		glMatrixMode_1(GL_MODELVIEW);
	if (arrays.Position.Type != ECT_FLOAT)
		glPopMatrix_1();
	LastAttributeMask = mask;
}

// The short form of setupArrays for draws that set their own pointers, such as lines and stencil
// shadows. The position array is not touched because it stays enabled from initialisation on, so
// masks passed here should contain its bit.
void CCommonGLDriver::setupArrayEnables(unsigned mask)
{
	if (mask == LastAttributeMask)
		return;
	const unsigned changed = mask ^ LastAttributeMask;
	if (changed & EVA_NORMAL)
		setClientState(GL_NORMAL_ARRAY, (mask & EVA_NORMAL) != 0);
	if (changed & EVA_COLOR)
		setClientState(GL_COLOR_ARRAY, (mask & EVA_COLOR) != 0);
	for (unsigned unit = 0; unit < 4; ++unit) {
		const unsigned bit = EVA_TEXCOORD0 << unit;
		if (!(changed & bit))
			continue;
		setClientActiveTexture(unit);
		setClientState(GL_TEXTURE_COORD_ARRAY, (mask & bit) != 0);
	}
	LastAttributeMask = mask;
}

// --- software sphere mapping -------------------------------------------------

void CCommonGLDriver::softTexGen(unsigned units, void** buffers, S3DVertexComponentArrays& arrays, unsigned vertexStart,
                                 unsigned vertexEnd)
{
	core::CMatrix4<float> modelView;
	// The sphere map works in eye space, so world and view are combined. The projection plays no
	// part in it.
	Matrices[ETS_VIEW].mult34(Matrices[ETS_WORLD], modelView);
	// Only two units can be served, because the arrays have two texture coordinate streams. A unit
	// that fails one of the checks below keeps the stream it came with.
	for (unsigned unit = 0; unit < 2; ++unit) {
		if (!(units & (1u << unit)))
			continue;
		const unsigned type = TexGenType[unit];
		if (type != ETGT_SPHERE_MAP && type != ETGT_SIMPLE_SPHERE_MAP)
			continue;
		if (type == ETGT_SPHERE_MAP && arrays.Position.Type != ECT_FLOAT) {
			os::Printer::log("software texgen from non float position not supported", ELL_ERROR);
			continue;
		}
		if (!arrays.Normal.Data) {
			os::Printer::log("requesting sphere map tex gen with no normals", "COpenGLESDriver::softTexGen", ELL_ERROR);
			continue;
		}
		if (arrays.Normal.Type != ECT_FLOAT) {
			os::Printer::log("software texgen from non float normals not supported", ELL_ERROR);
			continue;
		}
		// Two floats make 8 bytes per vertex. The block starts at vertex 0 and not at vertexStart,
		// because the indices count from the start of the arrays: a range of 100 to 104 takes 832
		// bytes, of which the last 32 are filled.
		void* buffer = allocProcessBuffer(size_t(vertexEnd) * 8);
		if (!buffer) {
			os::Printer::log("failed to allocate process buffer for tex gen", "CCommonGLDriver::softTexGen", ELL_ERROR);
			continue;
		}
		// Ownership passes to drawArrays, which releases the buffer after the draw.
		buffers[unit] = buffer;
		if (type == ETGT_SPHERE_MAP)
			computeSphereMapTexCoords(modelView, nullptr, vertexStart, vertexEnd, arrays.Position.Data,
			                          arrays.Position.Stride, arrays.Normal.Data, arrays.Normal.Stride, buffer, 8,
			                          getOrientation3D());
		else
			// Unit eye normals: a scaled world matrix would otherwise push the
			// coordinates out of the texture, where they wrap.
			computeSimpleSphereMapTexCoords(modelView, vertexStart, vertexEnd, arrays.Normal.Data, arrays.Normal.Stride,
			                                buffer, 8, true, getOrientation3D());
		arrays.TexCoord[unit].Type = ECT_FLOAT;
		arrays.TexCoord[unit].Data = buffer;
		arrays.TexCoord[unit].Stride = 8;
	}
}

// --- hardware buffers --------------------------------------------------------

CNullDriver::SHWBufferLink* CCommonGLDriver::createHardwareBuffer(const scene::IMeshBuffer* meshBuffer)
{
	if (!meshBuffer)
		return nullptr;
	scene::E_HARDWARE_MAPPING vertexHint = meshBuffer->getHardwareMappingHint_Vertex();
	scene::E_HARDWARE_MAPPING indexHint = meshBuffer->getHardwareMappingHint_Index();
	// GL ES draws no 32-bit indices from a buffer object: such indices stay
	// in client memory, where the draw narrows them.
	if (meshBuffer->getIndexType() == EIT_32BIT)
		indexHint = scene::EHM_NEVER;
	// With neither half wanted in a buffer object, no link is made and null is returned, as it is
	// for a failure.
	if (vertexHint == scene::EHM_NEVER && indexHint == scene::EHM_NEVER)
		return nullptr;

	SHWBufferLink_opengl* link = new (EMH_DEFAULT) SHWBufferLink_opengl(meshBuffer);
	if (!link)
		return nullptr;
	// Although the change counters already match, the first update still uploads, because it also
	// tests whether a buffer name exists yet.
	link->ChangedID_Vertex = meshBuffer->getChangedID_Vertex();
	link->ChangedID_Index = meshBuffer->getChangedID_Index();
	link->Mapped_Vertex = static_cast<unsigned char>(vertexHint);
	link->Mapped_Index = static_cast<unsigned char>(indexHint);
	// Up to here the link is in no list, so a plain delete is right. Once it was added, it has to
	// go through deleteHardwareBuffer, which also frees its GL names.
	if (!addHardwareBufferLink(link)) {
		delete link;
		return nullptr;
	}
	if (!updateHardwareBuffer(link)) {
		deleteHardwareBuffer(link);
		return nullptr;
	}
	return link;
}

// Vertices and indices are checked apart, so a change to one does not upload the other again. An
// upload happens when the mesh's change counter moved on or no buffer object exists yet. With
// nothing to do the result is true.
bool CCommonGLDriver::updateHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return false;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	if (link->Mapped_Vertex != scene::EHM_NEVER &&
	    (link->ChangedID_Vertex != mb->getChangedID_Vertex() || !link->vbo_verticesID))
	{
		link->ChangedID_Vertex = mb->getChangedID_Vertex();
		if (!updateVertexHardwareBuffer(link))
			return false;
	}
	if (link->Mapped_Index != scene::EHM_NEVER &&
	    (link->ChangedID_Index != mb->getChangedID_Index() || !link->vbo_indicesID))
	{
		link->ChangedID_Index = mb->getChangedID_Index();
		if (!updateIndexHardwareBuffer(link))
			return false;
	}
	return true;
}

// A new name or data larger than the store allocates it afresh; smaller data is written into the
// existing store, whose recorded size stays. After uploads of 4000, 6000 and 3000 bytes the first
// two allocate, the third overwrites the front, and the size remains 6000.
bool CCommonGLDriver::uploadBufferObject(GLenum target, GLuint& name, unsigned& size, const void* data, unsigned bytes,
                                         unsigned mapping)
{
	const auto bind = [this, target](GLuint buffer) {
		if (target == GL_ARRAY_BUFFER)
			bindArrayBuffer(buffer);
		else
			bindElementArrayBuffer(buffer);
	};
	bool full = false;
	if (!name) {
		glGenBuffers_1(1, &name);
		if (!name)
			return false;
		full = true;
	} else if (bytes > size) {
		full = true;
	}
	bind(name);
	// Reading the error here discards one left by earlier calls, so that the check at the end
	// speaks for this upload.
	glGetError_1();
	if (full) {
		size = bytes;
		glBufferData_1(target, GLsizeiptr(bytes), data, kHWMappingMap[mapping & 3]);
	} else {
		glBufferSubData_1(target, 0, GLsizeiptr(bytes), data);
	}
	// Nothing may stay bound, because GL would take the client memory pointers of later draws for
	// offsets into this buffer.
	bind(0);
	return glGetError_1() == GL_NO_ERROR;
}

bool CCommonGLDriver::updateVertexHardwareBuffer(SHWBufferLink_opengl* link)
{
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	// For component arrays the mesh's vertex pointer already leads to the description itself.
	// Other vertex types are converted to one first. The upload copies vertex count times position
	// stride, so the other components must be interleaved within that block.
	const S3DVertexComponentArrays& arrays = mb->getVertexType() == EVT_COMPONENT_ARRAYS
	                                             ? *static_cast<const S3DVertexComponentArrays*>(mb->getVertices())
	                                             : convertVertexType(mb->getVertices(), mb->getVertexType());
	// The whole interleaved block from the first position on.
	return uploadBufferObject(GL_ARRAY_BUFFER, link->vbo_verticesID, link->vbo_verticesSize, arrays.Position.Data,
	                          mb->getVertexCount() * arrays.Position.Stride, link->Mapped_Vertex);
}

bool CCommonGLDriver::updateIndexHardwareBuffer(SHWBufferLink_opengl* link)
{
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	return uploadBufferObject(GL_ELEMENT_ARRAY_BUFFER, link->vbo_indicesID, link->vbo_indicesSize, mb->getIndices(),
	                          mb->getIndexCount() * (mb->getIndexType() == EIT_32BIT ? 4u : 2u), link->Mapped_Index);
}

void CCommonGLDriver::drawHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	updateHardwareBuffer(link);
	link->LastUsed = 0;
	// The pending batch is drawn from client memory, before any buffer object is bound.
	if (getOption(EVDO_BATCHING) && !getOption(EVDO_DIRECT_DRAW_NO_FLUSH))
		flush();
	const scene::IMeshBuffer* mb = link->MeshBuffer;
	const bool vertexObject = link->Mapped_Vertex != scene::EHM_NEVER;
	const bool indexObject = link->Mapped_Index != scene::EHM_NEVER;
	if (vertexObject)
		bindArrayBuffer(link->vbo_verticesID);
	if (indexObject)
		bindElementArrayBuffer(link->vbo_indicesID);
	// Null indices mean offset zero in the bound element buffer, which the direct draw accepts
	// because it sees that buffer in the cache. The vertex pointers are passed even when the data
	// is in a buffer object, since setupArrays turns them into offsets from the first position.
	drawVertexPrimitiveListDirect(mb->getVertices(), indexObject ? nullptr : mb->getIndices(), 0, mb->getVertexCount(),
	                              scene::getPrimitiveCount(mb->getPrimitiveType(), mb->getIndexCount()),
	                              mb->getVertexType(), mb->getPrimitiveType(), mb->getIndexType(), vertexObject);
	// Later draws from client memory rely on both bindings being zero.
	if (vertexObject)
		bindArrayBuffer(0);
	if (indexObject)
		bindElementArrayBuffer(0);
}

void CCommonGLDriver::deleteHardwareBuffer(SHWBufferLink* base)
{
	if (!base)
		return;
	SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(base);
	if (link->vbo_verticesID) {
		// GL lets go of the arrays that point into a deleted buffer.
		for (SShadowState::SArrayPointer& a : Shadow.Arrays)
			if (a.Buffer == link->vbo_verticesID)
				a.Known = false;
		// GL itself resets the binding to zero when a bound buffer is deleted, so the cache
		// follows without another bind call. A stale name would be worse than a wasted call,
		// because GL may hand out the same name again.
		glDeleteBuffers_1(1, &link->vbo_verticesID);
		if (Shadow.ArrayBuffer == link->vbo_verticesID)
			Shadow.ArrayBuffer = 0;
		link->vbo_verticesID = 0;
	}
	if (link->vbo_indicesID) {
		glDeleteBuffers_1(1, &link->vbo_indicesID);
		if (Shadow.ElementArrayBuffer == link->vbo_indicesID)
			Shadow.ElementArrayBuffer = 0;
		link->vbo_indicesID = 0;
	}
	CNullDriver::deleteHardwareBuffer(link);
}

// --- process buffers ---------------------------------------------------------

unsigned CCommonGLDriver::getProcessBuffer(unsigned vertexStart, unsigned vertexEnd, unsigned attributeMask,
                                           E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays,
                                           IDriverBinding** binding, bool allocate)
{
	// A binding made by another driver is not used; it is treated as if there were none.
	SBinding* own = binding && *binding && (*binding)->getDriverType() == EDT_COMMON_GL
	                    ? static_cast<SBinding*>(*binding)
	                    : nullptr;
	switch (type) {
	case EPBT_TEMPORARY: {
		// If the binding already keeps a persistent block, no temporary one is needed, and the
		// caller is told so and must not release one.
		if (own && own->holdsProcessBuffer())
			return EPBR_HELD;
		if (!attributeMask || vertexStart >= vertexEnd)
			return EPBR_NONE;
		// The block holds only the requested range, but the pointers are moved back so that
		// absolute vertex numbers work. For vertex 100 and a stride of 24 the base lies 2400 bytes
		// before the block, and releaseProcessBuffer adds the same 2400 again.
		const unsigned stride = detail::getStrides(attributeMask, arrays);
		void* block = allocProcessBuffer(size_t(vertexEnd - vertexStart) * stride);
		if (!block)
			return EPBR_NONE;
		detail::assignPointers(detail::baseFor(block, vertexStart, stride), stride, attributeMask, arrays);
		return EPBR_PROVIDED;
	}
	case EPBT_PERSISTENT:
		// A binding is created only if the caller offers a place for it and that place is empty.
		// The caller keeps it for later calls. If none could be made, or it belongs to another
		// driver, the answer is that there is no buffer.
		if (binding && !*binding) {
			own = new (EMH_DEFAULT) SBinding(this);
			*binding = own;
		}
		return own ? own->getProcessBuffer(vertexStart, vertexEnd, attributeMask, arrays, allocate)
		           : unsigned(EPBR_NONE);
	default: return EPBR_PROVIDED;
	}
}

// What data means depends on the type. For a temporary buffer it is the moved-back base, and start
// and stride must be those of the request, or the wrong address is released. For a persistent one
// it is the binding, which must have been passed as an IDriverBinding pointer because the cast
// from void goes straight back to that type. The binding itself survives and only its block is
// cleared.
void CCommonGLDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* data, unsigned vertexStart,
                                           unsigned stride)
{
	if (!data)
		return;
	if (type == EPBT_TEMPORARY) {
		// The qualifier is needed because the method of the same name hides the free function.
		engine::releaseProcessBuffer(
		    reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(data) + uintptr_t(vertexStart) * stride));
	} else if (type == EPBT_PERSISTENT) {
		IDriverBinding* binding = static_cast<IDriverBinding*>(data);
		if (binding->getDriverType() == EDT_COMMON_GL)
			static_cast<SBinding*>(binding)->clearProcessBuffer();
	}
}

IDriverBinding* CCommonGLDriver::createBinding() { return new (EMH_DEFAULT) SBinding(this); }

// --- stencil shadows ---------------------------------------------------------

namespace
{

// The GL state both stencil operations change and give back.
struct SStencilStateBackup
{
	// The values are read from GL and not from the driver's cache. The constructor must therefore
	// run before the first state change of the operation.
	SStencilStateBackup()
	    : Lighting(glIsEnabled_1(GL_LIGHTING)),
	      Fog(glIsEnabled_1(GL_FOG)),
	      StencilTest(glIsEnabled_1(GL_STENCIL_TEST)),
	      ColorMask{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE},
	      DepthFunc(GL_LESS),
	      StencilFunc(GL_ALWAYS),
	      StencilRef(0),
	      StencilValueMask(~0),
	      StencilFail(GL_KEEP),
	      StencilZFail(GL_KEEP),
	      StencilZPass(GL_KEEP)
	{
		glGetBooleanv_1(GL_COLOR_WRITEMASK, ColorMask);
		glGetIntegerv_1(GL_DEPTH_FUNC, &DepthFunc);
		glGetIntegerv_1(GL_STENCIL_FUNC, &StencilFunc);
		glGetIntegerv_1(GL_STENCIL_REF, &StencilRef);
		glGetIntegerv_1(GL_STENCIL_VALUE_MASK, &StencilValueMask);
		glGetIntegerv_1(GL_STENCIL_FAIL, &StencilFail);
		glGetIntegerv_1(GL_STENCIL_PASS_DEPTH_FAIL, &StencilZFail);
		glGetIntegerv_1(GL_STENCIL_PASS_DEPTH_PASS, &StencilZPass);
	}

	// Both operations switch lighting and fog off and the stencil test on, so each of these is
	// restored in one direction only. Depth writing is not part of this, because it goes through
	// the cached setDepthMask and the callers give it back themselves.
	void restore() const
	{
		if (Lighting)
			glEnable_1(GL_LIGHTING);
		if (Fog)
			glEnable_1(GL_FOG);
		if (!StencilTest)
			glDisable_1(GL_STENCIL_TEST);
		glDepthFunc_1(GLenum(DepthFunc));
		glColorMask_1(ColorMask[0], ColorMask[1], ColorMask[2], ColorMask[3]);
		glStencilOp_1(GLenum(StencilFail), GLenum(StencilZFail), GLenum(StencilZPass));
		// The mask was read into a signed integer, so all ones arrived as -1. The cast turns it
		// back into all ones.
		glStencilFunc_1(GLenum(StencilFunc), StencilRef, GLuint(StencilValueMask));
	}

	GLboolean Lighting, Fog, StencilTest;
	GLboolean ColorMask[4];
	GLint DepthFunc, StencilFunc, StencilRef, StencilValueMask, StencilFail, StencilZFail, StencilZPass;
};

} // namespace

// Marks in the stencil buffer which pixels lie inside the volume; drawStencilShadow later darkens
// them. The count is in vertices, three for each triangle, so two triangles are passed as 6. The
// volume leaves no trace in colour or depth.
void CCommonGLDriver::drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail)
{
	if (!StencilBuffer || !triangles || count <= 0)
		return;
	// The volume follows what was drawn before it, in the transforms set now.
	flush();
	// The material renderer gets the chance to undo its own state, and the flag makes the next
	// regular draw load its transforms again.
	if (RenderMode == ERM_3D) {
		if (IMaterialRenderer* renderer = getMaterialRenderer(getCurrentMaterial().MaterialType))
			renderer->onUnsetMaterial();
		Transformation3DChanged = true;
	}
	applyMatricesChanges(false);

	const SStencilStateBackup saved;
	const GLboolean cullFace = glIsEnabled_1(GL_CULL_FACE);
	GLint cullMode = GL_BACK;
	glGetIntegerv_1(GL_CULL_FACE_MODE, &cullMode);
	const bool depthMask = Shadow.DepthMask != 0;

	glDisable_1(GL_LIGHTING);
	glDisable_1(GL_FOG);
	glDepthFunc_1(GL_LEQUAL);
	// Depth writing must be off, or the invisible volume would hide what is drawn after it. It
	// goes through the cached setter so that the cache stays right.
	setDepthMask(false);
	glColorMask_1(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glEnable_1(GL_STENCIL_TEST);
	glEnable_1(GL_POLYGON_OFFSET_FILL);
	glPolygonOffset_1(0.0f, 1.0f);
	// Only positions are read, and the cache knows it.
	setupArrayEnables(EVA_POSITION);
	// The triangles are in client memory, so no buffer object may be bound when the pointer is
	// set. The stride of 12 is three floats.
	bindArrayBuffer(0);
	setArrayPointer(EAP_VERTEX, 3, GL_FLOAT, 12, triangles);
	glStencilMask_1(~0u);
	glStencilFunc_1(GL_ALWAYS, 0, ~0u);
	glEnable_1(GL_CULL_FACE);
	// Front faces that pass the depth test count up and back faces that pass count down. A surface
	// inside the volume lies behind the front and before the back, so it ends at 1, and one beyond
	// both ends at 0. Counting up comes first because the decrement stops at zero and would lose
	// counts.
	if (!zfail) {
		glCullFace_1(GL_BACK);
		glStencilOp_1(GL_KEEP, GL_KEEP, GL_INCR);
		glDrawArrays_1(GL_TRIANGLES, 0, count);
		glCullFace_1(GL_FRONT);
		glStencilOp_1(GL_KEEP, GL_KEEP, GL_DECR);
		glDrawArrays_1(GL_TRIANGLES, 0, count);
	} else {
		// This variant counts where the depth test fails: back faces up, front faces down. It also
		// holds when the camera is inside the volume, since a surface there still hides the back
		// face and ends at 1. Again the increments are drawn first.
		glStencilOp_1(GL_KEEP, GL_INCR, GL_KEEP);
		glCullFace_1(GL_FRONT);
		glDrawArrays_1(GL_TRIANGLES, 0, count);
		glStencilOp_1(GL_KEEP, GL_DECR, GL_KEEP);
		glCullFace_1(GL_BACK);
		glDrawArrays_1(GL_TRIANGLES, 0, count);
	}
	++DrawCalls;

	saved.restore();
	// Culling is needed by the volume alone, so it is saved and restored here and not in the
	// shared backup.
	if (!cullFace)
		glDisable_1(GL_CULL_FACE);
	setDepthMask(depthMask);
	glCullFace_1(GLenum(cullMode));
}

// Blends one large quad over each pixel whose stencil value is not zero. It is meant to run after
// the shadow volumes were counted, and does nothing when the driver has no stencil buffer.
void CCommonGLDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge,
                                        SColor leftDownEdge, SColor rightDownEdge)
{
	if (!StencilBuffer)
		return;
	flush();
	// The quad carries colours but no texture coordinates, so texturing is switched off for it.
	disableTextures(0);

	const SStencilStateBackup saved;
	const GLboolean blend = glIsEnabled_1(GL_BLEND);
	GLint shadeModel = GL_SMOOTH, frontFace = GL_CCW, blendSrc = GL_ONE, blendDst = GL_ZERO;
	glGetIntegerv_1(GL_SHADE_MODEL, &shadeModel);
	glGetIntegerv_1(GL_FRONT_FACE, &frontFace);
	glGetIntegerv_1(GL_BLEND_SRC, &blendSrc);
	glGetIntegerv_1(GL_BLEND_DST, &blendDst);
	const bool depthMask = Shadow.DepthMask != 0;

	glDisable_1(GL_LIGHTING);
	glDisable_1(GL_FOG);
	setDepthMask(false);
	glShadeModel_1(GL_FLAT);
	glColorMask_1(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glEnable_1(GL_BLEND);
	glBlendFunc_1(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable_1(GL_STENCIL_TEST);
	// Zero means outside of all volumes. The operations below keep the values, so the quad does
	// not change the marks it is tested against.
	glStencilFunc_1(GL_NOTEQUAL, 0, ~0u);
	glStencilOp_1(GL_KEEP, GL_KEEP, GL_KEEP);
	++DrawCalls;

	// The quad has to ignore the view and world transforms. Push and pop act on the model view
	// stack, which the draws leave selected.
	glPushMatrix_1();
	glLoadIdentity_1();
	const GLfloat positions[12] = {-1.1f, 1.1f, 0.9f, -1.1f, -1.1f, 0.9f, 1.1f, 1.1f, 0.9f, 1.1f, -1.1f, 0.9f};
	GLubyte colors[16];
	// The colours are written in the order of the strip's positions: left-up, left-down, right-up,
	// right-down. This differs from the order of the parameters.
	leftUpEdge.toOpenGLColor(colors);
	leftDownEdge.toOpenGLColor(colors + 4);
	rightUpEdge.toOpenGLColor(colors + 8);
	rightDownEdge.toOpenGLColor(colors + 12);
	setupArrayEnables(EVA_POSITION | EVA_COLOR);
	bindArrayBuffer(0);
	setArrayPointer(EAP_VERTEX, 3, GL_FLOAT, 0, positions);
	setArrayPointer(EAP_COLOR, 4, GL_UNSIGNED_BYTE, 0, colors);
	glDrawArrays_1(GL_TRIANGLE_STRIP, 0, 4);
	// After a draw with a colour array, GL's current colour is undefined, so the next
	// setCurrentColor must not trust the cached value.
	Shadow.ColorKnown = false;
	// Clearing comes after the quad, which still needs the marks. Without it, the counts remain
	// and add to those of the next volumes.
	if (clearStencilBuffer)
		glClear_1(GL_STENCIL_BUFFER_BIT);
	glPopMatrix_1();

	saved.restore();
	if (!blend)
		glDisable_1(GL_BLEND);
	setDepthMask(depthMask);
	glShadeModel_1(GLenum(shadeModel));
	glFrontFace_1(GLenum(frontFace));
	glBlendFunc_1(GLenum(blendSrc), GLenum(blendDst));
}

} // namespace video
} // namespace engine
