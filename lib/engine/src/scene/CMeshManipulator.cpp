/*
 * Edits meshes in place and builds new ones from them, covering colours, normals, texture
 * coordinates, scaling, tangents, welding and copies. The in-place methods go through a mesh's
 * buffers and mark the changed part dirty, so that hardware copies can be refreshed. Methods that
 * build a mesh leave the source alone and return a new object with one reference for the caller to
 * drop. TriangleWalk supplies corner and index numbers, which hides the index width from the code
 * that uses it.
 */
#include "scene/CMeshManipulator.h"

#include <cmath>

#include "core/plane3d.h"
#include "os/Printer.h"
#include "scene/CMeshBuffer.h"
#include "scene/SAnimatedMesh.h"
#include "scene/SMesh.h"
#include "triangleWalk.h"

namespace engine
{
namespace scene
{

namespace
{

// The vertex at i of a buffer of type 0, 1 or 2, as the shared prefix.
video::S3DVertex& vertexAt(IMeshBuffer* buffer, unsigned i)
{
	// The cast has to come before the indexing, since the step from one vertex to the next is the
	// size of the real layout, not of the prefix.
	char* base = static_cast<char*>(buffer->getVertices());
	switch (buffer->getVertexType()) {
	case video::EVT_2TCOORDS: return reinterpret_cast<video::S3DVertex2TCoords*>(base)[i];
	case video::EVT_TANGENTS: return reinterpret_cast<video::S3DVertexTangents*>(base)[i];
	default: return reinterpret_cast<video::S3DVertex*>(base)[i];
	}
}

bool isInterleaved(const IMeshBuffer* buffer)
{
	// vertexAt reads an unknown layout as S3DVertex, so its callers use this test to leave such
	// buffers out.
	const video::E_VERTEX_TYPE type = buffer->getVertexType();
	return type == video::EVT_STANDARD || type == video::EVT_2TCOORDS || type == video::EVT_TANGENTS;
}

core::vector3df planeNormal(const core::vector3df& a, const core::vector3df& b, const core::vector3df& c)
{
	return core::plane3df(a, b, c).Normal;
}

// The corner angles of a triangle at a, b and c.
core::vector3df getAngleWeight(const core::vector3df& a, const core::vector3df& b, const core::vector3df& c)
{
	// Each side is named after the corner opposite, and the law of cosines gives the angles in
	// radians. With squared sides sa = 25, sb = 16 and sc = 9, the angle at a is acos(0 / 24), a
	// right angle. A side of length zero would divide by zero.
	const float sa = b.getDistanceFromSQ(c);
	const float sb = a.getDistanceFromSQ(c);
	const float sc = a.getDistanceFromSQ(b);
	const float ra = std::sqrt(sa);
	const float rb = std::sqrt(sb);
	const float rc = std::sqrt(sc);
	return core::vector3df(std::acos((sb + sc - sa) / (2.0f * rb * rc)), std::acos((sa + sc - sb) / (2.0f * ra * rc)),
	                       std::acos((sa + sb - sc) / (2.0f * ra * rb)));
}

void recalculateBufferBox(IMeshBuffer* buffer) { buffer->recalculateBoundingBox(); }

void recalculateMeshBox(IMesh* mesh)
{
	// The first buffer's box replaces the start value, because a default box would otherwise count
	// as part of the mesh. The buffers' own boxes must be up to date before the call.
	core::aabbox3df box;
	bool first = true;
	for (unsigned i = 0; i < mesh->getMeshBufferCount(); ++i) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (first)
			box = buffer->getBoundingBox();
		else
			box.addInternalBox(buffer->getBoundingBox());
		first = false;
	}
	if (first)
		box.reset(0.0f, 0.0f, 0.0f);
	mesh->setBoundingBox(box);
}

// A new buffer of layout T with the source's material and box, its vertices
// taken one per index in order and indexed 0, 1, 2, ...
template <class T>
CMeshBuffer<T>* unrollBuffer(IMeshBuffer* source)
{
	CMeshBuffer<T>* buffer = new CMeshBuffer<T>();
	buffer->Material = source->getMaterial();
	buffer->BoundingBox = source->getBoundingBox();
	// A source of another layout gives an empty buffer that still has its material and box.
	if (!isInterleaved(source))
		return buffer;
	const TriangleWalk walk(source);
	buffer->Vertices.reallocate(walk.triangleCount() * 3);
	buffer->Indices.reallocate(walk.triangleCount() * 3);
	for (unsigned t = 0; t < walk.triangleCount(); ++t) {
		unsigned corners[3];
		if (!walk.triangle(t, corners))
			continue;
		for (unsigned corner : corners) {
			T vertex;
			switch (source->getVertexType()) {
			case video::EVT_2TCOORDS:
				vertex = convertVertex<T>(static_cast<video::S3DVertex2TCoords*>(source->getVertices())[corner]);
				break;
			case video::EVT_TANGENTS:
				vertex = convertVertex<T>(static_cast<video::S3DVertexTangents*>(source->getVertices())[corner]);
				break;
			default: vertex = convertVertex<T>(static_cast<video::S3DVertex*>(source->getVertices())[corner]); break;
			}
			buffer->Vertices.push_back(vertex);
			buffer->Indices.push_back(static_cast<unsigned short>(buffer->Indices.size()));
		}
	}
	return buffer;
}

// Two-coordinate vertices made from standard or tangent ones repeat the first
// coordinates as the second.
template <class From>
video::S3DVertex2TCoords toTwoCoords(const From& from)
{
	video::S3DVertex2TCoords to;
	// Only the S3DVertex part is assigned, so a tangent and binormal in the source are dropped.
	static_cast<video::S3DVertex&>(to) = static_cast<const video::S3DVertex&>(from);
	to.TCoords2 = from.TCoords;
	return to;
}

template <class T>
IMeshBuffer* copyBuffer(IMeshBuffer* source)
{
	CMeshBuffer<T>* buffer = new CMeshBuffer<T>();
	buffer->Material = source->getMaterial();
	buffer->BoundingBox = source->getBoundingBox();
	// T must be the source's real layout, which mapBuffers ensures by choosing it from the vertex
	// type.
	const T* vertices = static_cast<const T*>(source->getVertices());
	buffer->Vertices.reallocate(source->getVertexCount());
	for (unsigned i = 0; i < source->getVertexCount(); ++i)
		buffer->Vertices.push_back(vertices[i]);
	const TriangleWalk walk(source);
	buffer->Indices.reallocate(source->getIndexCount());
	for (unsigned i = 0; i < source->getIndexCount(); ++i)
		buffer->Indices.push_back(static_cast<unsigned short>(walk.index(i)));
	return buffer;
}

// The tolerance covers position and normal only. Texture coordinates go by the default of
// core::equals and colours must match exactly, so vertices along a texture seam or colour edge
// stay apart.
bool sameVertex(const video::S3DVertex& a, const video::S3DVertex& b, float tolerance)
{
	return a.Pos.equals(b.Pos, tolerance) && a.Normal.equals(b.Normal, tolerance) &&
	       core::equals(a.TCoords.X, b.TCoords.X) && core::equals(a.TCoords.Y, b.TCoords.Y) && a.Color == b.Color;
}

bool sameVertex(const video::S3DVertex2TCoords& a, const video::S3DVertex2TCoords& b, float tolerance)
{
	return sameVertex(static_cast<const video::S3DVertex&>(a), static_cast<const video::S3DVertex&>(b), tolerance) &&
	       core::equals(a.TCoords2.X, b.TCoords2.X) && core::equals(a.TCoords2.Y, b.TCoords2.Y);
}

bool sameVertex(const video::S3DVertexTangents& a, const video::S3DVertexTangents& b, float tolerance)
{
	return sameVertex(static_cast<const video::S3DVertex&>(a), static_cast<const video::S3DVertex&>(b), tolerance) &&
	       a.Tangent.equals(b.Tangent, tolerance) && a.Binormal.equals(b.Binormal, tolerance);
}

template <class T>
IMeshBuffer* weldBuffer(IMeshBuffer* source, float tolerance)
{
	CMeshBuffer<T>* buffer = new CMeshBuffer<T>();
	buffer->Material = source->getMaterial();
	buffer->BoundingBox = source->getBoundingBox();
	const T* vertices = static_cast<const T*>(source->getVertices());
	const unsigned count = source->getVertexCount();
	// Entry i gives the new index for source vertex i. It is filled in source order, so
	// redirect[j] is final for every j below i.
	core::array<unsigned short> redirect;
	redirect.reallocate(count);
	for (unsigned i = 0; i < count; ++i) {
		bool found = false;
		// Comparison runs against the earlier source vertices, not just the kept ones, so matches
		// can chain: with tolerance 1 and X at 0, 0.75 and 1.5, the third matches the second and
		// ends up at the first. The time grows with the square of the vertex count.
		for (unsigned j = 0; j < i; ++j) {
			if (sameVertex(vertices[i], vertices[j], tolerance)) {
				redirect.push_back(redirect[j]);
				found = true;
				break;
			}
		}
		if (!found) {
			redirect.push_back(static_cast<unsigned short>(buffer->Vertices.size()));
			buffer->Vertices.push_back(vertices[i]);
		}
	}
	const TriangleWalk walk(source);
	buffer->Indices.reallocate(source->getIndexCount());
	// The index count stays the same; a triangle whose corners weld together remains, with a
	// repeated index.
	for (unsigned i = 0; i < source->getIndexCount(); ++i) {
		const unsigned index = walk.index(i);
		// An index past the vertices has nothing to weld to; it stays as it was.
		buffer->Indices.push_back(index < count ? redirect[index] : static_cast<unsigned short>(index));
	}
	return buffer;
}

// The tangent frame of the corner p1 of the triangle (p1, p2, p3).
void calculateTangents(core::vector3df& normal, core::vector3df& tangent, core::vector3df& binormal,
                       const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3,
                       const core::vector2df& t1, const core::vector2df& t2, const core::vector2df& t3)
{
	const core::vector3df e1 = p1 - p2;
	const core::vector3df e2 = p3 - p1;
	normal = e2.crossProduct(e1);
	normal.normalize();

	const float deltaX1 = t1.X - t2.X;
	const float deltaX2 = t3.X - t1.X;
	// Weighting each edge by the other's X difference cancels the change in X, so the binormal
	// follows the line of constant texture X; the tangent likewise follows constant Y.
	binormal = (e1 * deltaX2) - (e2 * deltaX1);
	binormal.normalize();

	const float deltaY1 = t1.Y - t2.Y;
	const float deltaY2 = t3.Y - t1.Y;
	tangent = (e1 * deltaY2) - (e2 * deltaY1);
	tangent.normalize();

	// If the cross product points against the normal, both vectors are negated, which leaves that
	// product as it was but turns the pair half round the normal. For p1 = (0,0,0), p2 = (1,0,0),
	// p3 = (0,1,0) with texture coordinates equal to X and Y, the tangent goes from (-1,0,0) to
	// (1,0,0) and the binormal from (0,1,0) to (0,-1,0).
	const core::vector3df txb = tangent.crossProduct(binormal);
	if (txb.dotProduct(normal) <= -1.17549435e-38f) {
		tangent = -tangent;
		binormal = -binormal;
	}
}

void buildTangents(SMeshBufferTangents* buffer, bool recalculate, bool smooth, bool angleWeighted)
{
	core::array<video::S3DVertexTangents>& v = buffer->Vertices;
	const unsigned triangleCount = buffer->Indices.size() / 3;
	// Smoothing sums a frame from each triangle at a vertex and normalizes at the end, so the sums
	// have to start at zero. Normals are cleared only when they are to be rebuilt; otherwise the
	// mesh's own ones survive.
	if (smooth) {
		for (unsigned i = 0; i < v.size(); ++i) {
			v[i].Tangent.set(0.0f, 0.0f, 0.0f);
			v[i].Binormal.set(0.0f, 0.0f, 0.0f);
			if (recalculate)
				v[i].Normal.set(0.0f, 0.0f, 0.0f);
		}
		for (unsigned t = 0; t < triangleCount; ++t) {
			const unsigned idx[3] = {buffer->Indices[t * 3], buffer->Indices[t * 3 + 1], buffer->Indices[t * 3 + 2]};
			const core::vector3df& a = v[idx[0]].Pos;
			const core::vector3df& b = v[idx[1]].Pos;
			const core::vector3df& c = v[idx[2]].Pos;
			// Coincident corners have no usable plane and would make getAngleWeight divide by
			// zero.
			if (a == b || a == c || b == c)
				continue;
			const core::vector3df weight = angleWeighted ? getAngleWeight(a, b, c) : core::vector3df(1.0f, 1.0f, 1.0f);
			const float w[3] = {weight.X, weight.Y, weight.Z};
			// Each corner takes its turn as p1 while the winding stays the same: the second pass
			// uses corners 1, 2, 0. Its share is weighted by its own angle, or by 1 without angle
			// weighting.
			for (unsigned k = 0; k < 3; ++k) {
				const unsigned i1 = idx[k];
				const unsigned i2 = idx[(k + 1) % 3];
				const unsigned i3 = idx[(k + 2) % 3];
				core::vector3df normal, tangent, binormal;
				calculateTangents(normal, tangent, binormal, v[i1].Pos, v[i2].Pos, v[i3].Pos, v[i1].TCoords,
				                  v[i2].TCoords, v[i3].TCoords);
				v[i1].Tangent += tangent * w[k];
				v[i1].Binormal += binormal * w[k];
				if (recalculate)
					v[i1].Normal += normal * w[k];
			}
		}
		for (unsigned i = 0; i < v.size(); ++i) {
			v[i].Tangent.normalize();
			v[i].Binormal.normalize();
			if (recalculate)
				v[i].Normal.normalize();
		}
		return;
	}
	// Without smoothing the frame is written straight to the vertex. If triangles share a vertex,
	// the last one wins.
	for (unsigned t = 0; t < triangleCount; ++t) {
		const unsigned idx[3] = {buffer->Indices[t * 3], buffer->Indices[t * 3 + 1], buffer->Indices[t * 3 + 2]};
		for (unsigned k = 0; k < 3; ++k) {
			const unsigned i1 = idx[k];
			const unsigned i2 = idx[(k + 1) % 3];
			const unsigned i3 = idx[(k + 2) % 3];
			core::vector3df normal;
			calculateTangents(normal, v[i1].Tangent, v[i1].Binormal, v[i1].Pos, v[i2].Pos, v[i3].Pos, v[i1].TCoords,
			                  v[i2].TCoords, v[i3].TCoords);
			if (recalculate)
				v[i1].Normal = normal;
		}
	}
}

// A mesh of one new buffer per source buffer, made by make(source, vertex) with a
// vertex of the source's layout; buffers of another layout are left out, with the
// line `unsupported` when one is given.
template <class Make>
SMesh* mapBuffers(IMesh* mesh, Make make, const char* unsupported = nullptr)
{
	SMesh* result = new SMesh();
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* source = mesh->getMeshBuffer(b);
		IMeshBuffer* buffer = nullptr;
		switch (source->getVertexType()) {
		// The empty vertex passed to make carries nothing but its type, from which the generic
		// lambda picks the template argument.
		case video::EVT_STANDARD: buffer = make(source, video::S3DVertex()); break;
		case video::EVT_2TCOORDS: buffer = make(source, video::S3DVertex2TCoords()); break;
		case video::EVT_TANGENTS: buffer = make(source, video::S3DVertexTangents()); break;
		default:
			if (unsupported)
				os::Printer::log(unsupported, ELL_ERROR);
			break;
		}
		if (buffer) {
			// addMeshBuffer takes a reference of its own, so dropping ours leaves the mesh as the
			// sole owner.
			result->addMeshBuffer(buffer);
			buffer->drop();
		}
	}
	// The box is taken over from the source mesh, not worked out from the new buffers.
	result->BoundingBox = mesh->getBoundingBox();
	return result;
}

} // namespace

void CMeshManipulator::flipSurfaces(IMesh* mesh) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		// Rounding down to whole triangles leaves a remainder alone: 8 indices give 6.
		const unsigned full = buffer->getIndexCount() / 3 * 3;
		// Swapping the last two corners turns (0, 1, 2) into (0, 2, 1), which reverses the
		// winding. The pointer must match the index width, or the swap would cut across indices.
		if (buffer->getIndexType() == video::EIT_32BIT) {
			uint32_t* indices = static_cast<uint32_t*>(buffer->getIndices());
			for (unsigned i = 0; i < full; i += 3)
				std::swap(indices[i + 1], indices[i + 2]);
		} else {
			uint16_t* indices = static_cast<uint16_t*>(buffer->getIndices());
			for (unsigned i = 0; i < full; i += 3)
				std::swap(indices[i + 1], indices[i + 2]);
		}
		buffer->setDirty(EBT_INDEX);
	}
}

void CMeshManipulator::setVertexColorAlpha(IMesh* mesh, int alpha) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!isInterleaved(buffer))
			continue;
		// Only the low 8 bits of alpha are kept, so 256 would store 0; callers should pass 0 to
		// 255.
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			vertexAt(buffer, i).Color.A = static_cast<unsigned char>(alpha);
		buffer->setDirty(EBT_VERTEX);
	}
}

void CMeshManipulator::setVertexColors(IMesh* mesh, video::SColor color) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!isInterleaved(buffer))
			continue;
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			vertexAt(buffer, i).Color = color;
		buffer->setDirty(EBT_VERTEX);
	}
}

void CMeshManipulator::recalculateNormals(IMesh* mesh, bool smooth, bool angleWeighted) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b)
		recalculateNormals(mesh->getMeshBuffer(b), smooth, angleWeighted);
}

void CMeshManipulator::recalculateNormals(IMeshBuffer* buffer, bool smooth, bool angleWeighted) const
{
	if (!buffer)
		return;
	const TriangleWalk walk(buffer);
	// Flat normals are overwritten below, so only sums need a zero start. Clearing covers the
	// whole buffer, so a vertex no triangle uses loses its old normal.
	if (smooth)
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			buffer->getNormal(i).set(0.0f, 0.0f, 0.0f);
	for (unsigned t = 0; t < walk.triangleCount(); ++t) {
		unsigned c[3];
		if (!walk.triangle(t, c))
			continue;
		const core::vector3df& a = buffer->getPosition(c[0]);
		const core::vector3df& b = buffer->getPosition(c[1]);
		const core::vector3df& d = buffer->getPosition(c[2]);
		core::vector3df n = planeNormal(a, b, d);
		if (!smooth) {
			// A shared vertex can store one normal, so for flat shading it keeps that of the last
			// triangle; after createMeshUniquePrimitives each triangle has its own vertices.
			buffer->getNormal(c[0]) = n;
			buffer->getNormal(c[1]) = n;
			buffer->getNormal(c[2]) = n;
			continue;
		}
		if (angleWeighted)
			n *= getAngleWeight(a, b, d);
		buffer->getNormal(c[0]) += n;
		buffer->getNormal(c[1]) += n;
		buffer->getNormal(c[2]) += n;
	}
	if (smooth)
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			buffer->getNormal(i).normalize();
	buffer->setDirty(EBT_VERTEX);
}

void CMeshManipulator::scale(IMesh* mesh, const core::vector3df& factor) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b)
		scale(mesh->getMeshBuffer(b), factor);
	// The mesh box has to follow the loop, since it joins the buffer boxes that scale has just
	// brought up to date.
	recalculateMeshBox(mesh);
}

void CMeshManipulator::scale(IMeshBuffer* buffer, const core::vector3df& factor) const
{
	if (!buffer)
		return;
	for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
		buffer->getPosition(i) *= factor;
	recalculateBufferBox(buffer);
	buffer->setDirty(EBT_VERTEX);
}

void CMeshManipulator::scaleTCoords(IMesh* mesh, const core::vector2df& factor, unsigned level) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b)
		scaleTCoords(mesh->getMeshBuffer(b), factor, level);
}

void CMeshManipulator::scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, unsigned level) const
{
	if (!buffer || !isInterleaved(buffer))
		return;
	// Levels count from 1. Everything from 2 up means the second set, which only the
	// two-coordinate layout has; other requests return before the buffer is marked dirty.
	if (level == 1) {
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			vertexAt(buffer, i).TCoords *= factor;
	} else if (level >= 2 && buffer->getVertexType() == video::EVT_2TCOORDS) {
		video::S3DVertex2TCoords* v = static_cast<video::S3DVertex2TCoords*>(buffer->getVertices());
		for (unsigned i = 0; i < buffer->getVertexCount(); ++i)
			v[i].TCoords2 *= factor;
	} else
		return;
	buffer->setDirty(EBT_VERTEX);
}

void CMeshManipulator::transform(IMesh* mesh, const core::matrix4& m) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b)
		transform(mesh->getMeshBuffer(b), m);
	recalculateMeshBox(mesh);
}

void CMeshManipulator::transform(IMeshBuffer* buffer, const core::matrix4& m) const
{
	if (!buffer)
		return;
	for (unsigned i = 0; i < buffer->getVertexCount(); ++i) {
		// A position takes the full matrix with translation, a normal only the rotation part.
		// Normalizing then undoes the length change from any scaling in the matrix.
		m.transformVect(buffer->getPosition(i));
		m.rotateVect(buffer->getNormal(i));
		buffer->getNormal(i).normalize();
	}
	recalculateBufferBox(buffer);
	buffer->setDirty(EBT_VERTEX);
}

IMesh* CMeshManipulator::createMeshCopy(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	// Vertices and indices are copied, so the result can be changed without touching the source's.
	// Buffers of other layouts are missing from it without a log line.
	return mapBuffers(mesh, [&](IMeshBuffer* source, auto vertex) { return copyBuffer<decltype(vertex)>(source); });
}

void CMeshManipulator::makePlanarTextureMapping(IMesh* mesh, float resolution) const
{
	if (!mesh)
		return;
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!isInterleaved(buffer))
			continue;
		const TriangleWalk walk(buffer);
		for (unsigned t = 0; t < walk.triangleCount(); ++t) {
			unsigned c[3];
			if (!walk.triangle(t, c))
				continue;
			core::vector3df n =
			    planeNormal(buffer->getPosition(c[0]), buffer->getPosition(c[1]), buffer->getPosition(c[2]));
			// Only the strength along each axis counts, not the side the triangle faces. The
			// texture is projected along the largest axis: for normal (0, -1, 0), resolution 0.5
			// and position (4, 7, 2), X and Z give (2, 1). A tie for the largest falls to the last
			// branch, X and Y.
			n.set(std::fabs(n.X), std::fabs(n.Y), std::fabs(n.Z));
			for (unsigned corner : c) {
				const core::vector3df& p = buffer->getPosition(corner);
				core::vector2df& tc = vertexAt(buffer, corner).TCoords;
				if (n.X > n.Y && n.X > n.Z)
					tc.set(p.Y * resolution, p.Z * resolution);
				else if (n.Y > n.X && n.Y > n.Z)
					tc.set(p.X * resolution, p.Z * resolution);
				else
					tc.set(p.X * resolution, p.Y * resolution);
			}
		}
		buffer->setDirty(EBT_VERTEX);
	}
}

IMesh* CMeshManipulator::createMeshWithTangents(IMesh* mesh, bool recalculate, bool smooth, bool angleWeighted) const
{
	if (!mesh)
		return nullptr;
	SMesh* result = new SMesh();
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		// Unrolling gives each corner its own vertex, so one triangle's frame cannot overwrite
		// another's. It also converts the vertices to the tangent layout where the source has a
		// different one.
		SMeshBufferTangents* buffer = unrollBuffer<video::S3DVertexTangents>(mesh->getMeshBuffer(b));
		for (unsigned i = 0; i < buffer->Vertices.size(); ++i) {
			buffer->Vertices[i].Tangent.set(0.0f, 0.0f, 0.0f);
			buffer->Vertices[i].Binormal.set(0.0f, 0.0f, 0.0f);
		}
		buildTangents(buffer, recalculate, smooth, angleWeighted);
		result->addMeshBuffer(buffer);
		buffer->drop();
	}
	result->BoundingBox = mesh->getBoundingBox();
	return result;
}

IMesh* CMeshManipulator::createMeshWith2TCoords(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	SMesh* result = new SMesh();
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b) {
		IMeshBuffer* source = mesh->getMeshBuffer(b);
		SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
		buffer->Material = source->getMaterial();
		buffer->BoundingBox = source->getBoundingBox();
		// A source of another layout still adds an empty buffer, so buffer numbers match between
		// the two meshes.
		if (isInterleaved(source)) {
			const TriangleWalk walk(source);
			for (unsigned t = 0; t < walk.triangleCount(); ++t) {
				unsigned c[3];
				if (!walk.triangle(t, c))
					continue;
				for (unsigned corner : c) {
					switch (source->getVertexType()) {
					case video::EVT_2TCOORDS:
						buffer->Vertices.push_back(
						    static_cast<const video::S3DVertex2TCoords*>(source->getVertices())[corner]);
						break;
					case video::EVT_TANGENTS:
						buffer->Vertices.push_back(
						    toTwoCoords(static_cast<const video::S3DVertexTangents*>(source->getVertices())[corner]));
						break;
					default:
						buffer->Vertices.push_back(
						    toTwoCoords(static_cast<const video::S3DVertex*>(source->getVertices())[corner]));
						break;
					}
					buffer->Indices.push_back(static_cast<unsigned short>(buffer->Indices.size()));
				}
			}
		}
		result->addMeshBuffer(buffer);
		buffer->drop();
	}
	result->BoundingBox = mesh->getBoundingBox();
	return result;
}

IMesh* CMeshManipulator::createMeshUniquePrimitives(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	// Vertices stay in their layout; only sharing is undone, so 2 triangles on 4 vertices become 6
	// vertices.
	return mapBuffers(mesh, [&](IMeshBuffer* source, auto vertex) { return unrollBuffer<decltype(vertex)>(source); });
}

IMesh* CMeshManipulator::createMeshWelded(IMesh* mesh, float tolerance) const
{
	if (!mesh)
		return nullptr;
	return mapBuffers(
	    mesh, [&](IMeshBuffer* source, auto vertex) { return weldBuffer<decltype(vertex)>(source, tolerance); },
	    "Cannot create welded mesh, vertex type unsupported");
}

int CMeshManipulator::getPolyCount(IMesh* mesh) const
{
	if (!mesh)
		return 0;
	int count = 0;
	// Three indices per triangle are assumed, and each buffer is rounded down on its own: 7 and 8
	// indices give 2 + 2 = 4.
	for (unsigned b = 0; b < mesh->getMeshBufferCount(); ++b)
		count += static_cast<int>(mesh->getMeshBuffer(b)->getIndexCount() / 3);
	return count;
}

int CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const
{
	// Frame 0 stands for the whole animation, so a mesh without frames is turned away before it is
	// asked for one.
	if (!mesh || mesh->getFrameCount() == 0)
		return 0;
	return getPolyCount(mesh->getMesh(0, 255, -1, -1));
}

IAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const
{
	if (!mesh)
		return nullptr;
	// The wrapper is a new object whose reference belongs to the caller.
	return new SAnimatedMesh(mesh, type);
}

} // namespace scene
} // namespace engine
