#pragma once
// Changes meshes in place and derives new meshes from old ones: flipping,
// colours, normals, scaling, transforming, planar mapping, conversion to the
// two-coordinate and tangent layouts, unique and welded vertices, polygon
// counts.
//
// Ownership: the manipulator keeps no state; operations named create... hand
// a new mesh with one reference to the caller and leave the source alone.
// Null meshes and buffers are ignored (null or 0 answered). Index lists are
// read as triangle lists; a trailing partial triangle and triangles whose
// indices lie outside the vertex array are skipped, never read past.
#include "IReferenceCounted.h"
#include "core/CMatrix4.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "scene/IAnimatedMesh.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

class IMesh;
class IMeshBuffer;

class IMeshManipulator : public virtual IReferenceCounted
{
public:
	//! Swaps the second and third index of each triangle.
	virtual void flipSurfaces(IMesh* mesh) const = 0;
	//! Vertex types 0, 1 and 2 only.
	virtual void setVertexColorAlpha(IMesh* mesh, int alpha) const = 0;
	virtual void setVertexColors(IMesh* mesh, video::SColor color) const = 0;
	virtual void recalculateNormals(IMesh* mesh, bool smooth = false, bool angleWeighted = false) const = 0;
	virtual void recalculateNormals(IMeshBuffer* buffer, bool smooth = false, bool angleWeighted = false) const = 0;
	virtual void scale(IMesh* mesh, const core::vector3df& factor) const = 0;
	virtual void scale(IMeshBuffer* buffer, const core::vector3df& factor) const = 0;
	virtual void scaleMesh(IMesh* mesh, const core::vector3df& factor) const = 0;
	//! Level 1 scales the first coordinates, 2 or more the second (two-coordinate buffers only).
	virtual void scaleTCoords(IMesh* mesh, const core::vector2df& factor, unsigned level = 1) const = 0;
	virtual void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, unsigned level = 1) const = 0;
	virtual void transform(IMesh* mesh, const core::matrix4& m) const = 0;
	virtual void transform(IMeshBuffer* buffer, const core::matrix4& m) const = 0;
	virtual void transformMesh(IMesh* mesh, const core::matrix4& m) const = 0;
	//! Copies buffers of vertex types 0, 1 and 2; others are left out.
	virtual IMesh* createMeshCopy(IMesh* mesh) const = 0;
	virtual void makePlanarTextureMapping(IMesh* mesh, float resolution = 0.001f) const = 0;
	virtual IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
	                                      bool angleWeighted = false) const = 0;
	virtual IMesh* createMeshWith2TCoords(IMesh* mesh) const = 0;
	virtual IMesh* createMeshUniquePrimitives(IMesh* mesh) const = 0;
	virtual IMesh* createMeshWelded(IMesh* mesh, float tolerance = core::ROUNDING_TOLERANCE) const = 0;
	virtual int getPolyCount(IMesh* mesh) const = 0;
	virtual int getPolyCount(IAnimatedMesh* mesh) const = 0;
	virtual IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const = 0;
};

} // namespace scene
} // namespace engine
