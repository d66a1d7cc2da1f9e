/*
 * Derives the six planes of a view volume from a matrix and tests boxes against them, and keeps
 * the combined view matrices up to date. The plane normals point outward, so a point inside gives
 * a negative distance; testPlane relies on that. The camera position must be set before setFrom,
 * because the bounding box starts from it.
 */
#include "scene/SViewFrustum.h"

#include <cfloat>

namespace engine
{
namespace scene
{

namespace
{

// Column k of the matrix taken as (normal x, normal y, normal z, D).
core::plane3df column(const core::matrix4& m, int k)
{
	core::plane3df p;
	p.Normal = core::vector3df(m[k], m[4 + k], m[8 + k]);
	p.D = m[12 + k];
	return p;
}

core::plane3df combine(const core::plane3df& a, const core::plane3df& b, float sign)
{
	core::plane3df p;
	p.Normal = a.Normal + b.Normal * sign;
	p.D = a.D + b.D * sign;
	return p;
}

} // namespace

void SViewFrustum::setFrom(const core::matrix4& m)
{
	const core::plane3df c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2), c3 = column(m, 3);
	planes[VF_FAR_PLANE] = combine(c3, c2, -1.0f);
	// Depth runs from 0 to 1, so the near plane is column 2 alone.
	planes[VF_NEAR_PLANE] = c2;
	planes[VF_LEFT_PLANE] = combine(c3, c0, 1.0f);
	planes[VF_RIGHT_PLANE] = combine(c3, c0, -1.0f);
	planes[VF_BOTTOM_PLANE] = combine(c3, c1, 1.0f);
	planes[VF_TOP_PLANE] = combine(c3, c1, -1.0f);

	for (unsigned i = 0; i < VF_PLANE_COUNT; ++i) {
		// The minus sign turns the normals outward. With an identity matrix the left plane is (1,
		// 0, 0) with D = 1 and becomes (-1, 0, 0) with D = -1: x = 0 gives -1, inside, and x = -2
		// gives 1, outside.
		const float factor = -core::reciprocal_squareroot(planes[i].Normal.getLengthSQ());
		planes[i].Normal *= factor;
		planes[i].D *= factor;
	}
	recalculateBoundingBox();
}

// Encloses the camera position and the four far corners, each found where the far plane meets two
// side planes.
void SViewFrustum::recalculateBoundingBox()
{
	boundingBox.reset(cameraPosition);
	const unsigned sides[4][2] = {{VF_TOP_PLANE, VF_LEFT_PLANE},
	                              {VF_TOP_PLANE, VF_RIGHT_PLANE},
	                              {VF_BOTTOM_PLANE, VF_LEFT_PLANE},
	                              {VF_BOTTOM_PLANE, VF_RIGHT_PLANE}};
	for (const auto& side : sides) {
		// Planes without a common point add the origin.
		core::vector3df corner(0.0f, 0.0f, 0.0f);
		planes[VF_FAR_PLANE].getIntersectionWithPlanes(planes[side[0]], planes[side[1]], corner);
		boundingBox.addInternalPoint(corner);
	}
}

// A projection change updates nothing by itself. Set the projection first, then the view, then the
// world, as each product uses the ones before it.
void SViewFrustum::setTransformState(video::E_TRANSFORMATION_STATE state)
{
	switch (state) {
	case video::ETS_VIEW: {
		Matrices[EFM_VIEW_PROJECTION].setbyproduct_nocheck(Matrices[video::ETS_PROJECTION], Matrices[video::ETS_VIEW]);
		Matrices[EFM_VIEW_INVERSE] = Matrices[video::ETS_VIEW];
		core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
		// If the view is the identity or has no inverse, the copy of the view matrix made above
		// stays.
		if (!Matrices[EFM_VIEW_INVERSE].getIdentityHint() && Matrices[video::ETS_VIEW].getInverse(inverse))
			Matrices[EFM_VIEW_INVERSE] = inverse;
		break;
	}
	case video::ETS_WORLD: {
		core::matrix4& out = Matrices[EFM_WORLD_VIEW_PROJECTION];
		if (Matrices[EFM_VIEW_PROJECTION].getIdentityHint())
			out = Matrices[video::ETS_WORLD];
		else if (Matrices[video::ETS_WORLD].getIdentityHint())
			out = Matrices[EFM_VIEW_PROJECTION];
		else {
			core::matrix4::rowMatrixProduct(out.M, Matrices[EFM_VIEW_PROJECTION].M, Matrices[video::ETS_WORLD].M);
			// The product was written straight into the array, so the hint has to be reset by
			// hand.
			out.setIdentityHint(false);
		}
		break;
	}
	default: break;
	}
}

bool SViewFrustum::testPlane(unsigned i, const core::aabbox3df& box) const
{
	const core::plane3df& plane = planes[i];
	// The box corner deepest on the inner side; -0 and negative denormals
	// count as non-negative.
	const core::vector3df corner(core::isNegativeExp(plane.Normal.X) ? box.MaxCorner.X : box.MinCorner.X,
	                             core::isNegativeExp(plane.Normal.Y) ? box.MaxCorner.Y : box.MinCorner.Y,
	                             core::isNegativeExp(plane.Normal.Z) ? box.MaxCorner.Z : box.MinCorner.Z);
	// With normal (-1, 0, 0) and D = -1, a box from x = -3 to 0 tests its corner at 0 and gets -1,
	// so it passes; one from -3 to -2 gets 1 and fails.
	return plane.Normal.dotProduct(corner) + plane.D < FLT_MIN;
}

// The bounding box check spares most of the plane work for distant boxes. Planes are tested one at
// a time, so a box just outside an edge can still pass.
bool SViewFrustum::intersects(const core::aabbox3df& box) const
{
	if (!boundingBox.intersectsWithBox(box))
		return false;
	for (unsigned i = 0; i < VF_PLANE_COUNT; ++i)
		if (!testPlane(i, box))
			return false;
	return true;
}

} // namespace scene
} // namespace engine
