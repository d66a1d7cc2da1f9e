/*
 * Declares mesh editing as a set of const calls that work on the mesh or buffer passed in. The
 * create calls return a mesh or animated mesh pointer, while the others act on their argument or,
 * for getPolyCount, return a number. Several operations come twice, for a whole mesh and for a
 * single buffer, and the pointer type of the argument picks between them.
 */
#pragma once
// The engine's mesh manipulator; the null driver owns one and hands it out.
// It keeps no state, so one object serves every caller.
#include "scene/IMeshManipulator.h"

namespace engine
{
namespace scene
{

class CMeshManipulator : public IMeshManipulator
{
public:
	void flipSurfaces(IMesh* mesh) const override;
	void setVertexColorAlpha(IMesh* mesh, int alpha) const override;
	void setVertexColors(IMesh* mesh, video::SColor color) const override;
	// Default arguments come from the static type of the caller's pointer, so the defaults here
	// must equal the interface's, or the same call would act differently through the two types.
	void recalculateNormals(IMesh* mesh, bool smooth = false, bool angleWeighted = false) const override;
	void recalculateNormals(IMeshBuffer* buffer, bool smooth = false, bool angleWeighted = false) const override;
	void scale(IMesh* mesh, const core::vector3df& factor) const override;
	void scale(IMeshBuffer* buffer, const core::vector3df& factor) const override;
	// The forwarded call is virtual, so a subclass that overrides scale changes this name too.
	void scaleMesh(IMesh* mesh, const core::vector3df& factor) const override { scale(mesh, factor); }
	void scaleTCoords(IMesh* mesh, const core::vector2df& factor, unsigned level = 1) const override;
	void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, unsigned level = 1) const override;
	void transform(IMesh* mesh, const core::matrix4& m) const override;
	void transform(IMeshBuffer* buffer, const core::matrix4& m) const override;
	void transformMesh(IMesh* mesh, const core::matrix4& m) const override { transform(mesh, m); }
	IMesh* createMeshCopy(IMesh* mesh) const override;
	void makePlanarTextureMapping(IMesh* mesh, float resolution = 0.001f) const override;
	IMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
	                              bool angleWeighted = false) const override;
	IMesh* createMeshWith2TCoords(IMesh* mesh) const override;
	IMesh* createMeshUniquePrimitives(IMesh* mesh) const override;
	IMesh* createMeshWelded(IMesh* mesh, float tolerance = core::ROUNDING_TOLERANCE) const override;
	int getPolyCount(IMesh* mesh) const override;
	int getPolyCount(IAnimatedMesh* mesh) const override;
	IAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const override;
};

} // namespace scene
} // namespace engine
