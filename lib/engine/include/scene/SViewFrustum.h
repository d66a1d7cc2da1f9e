#pragma once
// A camera's view volume: the camera position, six clipping planes with
// normals pointing out of the volume (a point p is inside plane i when
// normal . p + D <= 0), a bounding box of the volume, and the camera's
// matrices with their cached products. The camera node owns one and rebuilds
// it every frame; culling tests boxes against it.
#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/plane3d.h"
#include "core/vector3d.h"
#include "video/EDriverFeatures.h"

namespace engine
{
namespace scene
{

struct SViewFrustum
{
	enum VFPLANES
	{
		VF_FAR_PLANE = 0,
		VF_NEAR_PLANE,
		VF_LEFT_PLANE,
		VF_RIGHT_PLANE,
		VF_BOTTOM_PLANE,
		VF_TOP_PLANE,
		VF_PLANE_COUNT
	};

	//! Matrix slots: the transformation states 0 view, 1 world and 2
	//! projection, then these products.
	enum E_FRUSTUM_MATRIX
	{
		EFM_VIEW_PROJECTION = 3,
		EFM_VIEW_INVERSE = 4,
		EFM_WORLD_VIEW_PROJECTION = 5,
		EFM_COUNT = 6
	};

	//! Box (-1, -1, -1) to (1, 1, 1), identity matrices.
	SViewFrustum() {}

	//! The six planes from a projection x view matrix, then the box.
	void setFrom(const core::matrix4& m);
	//! The camera position grown by the far plane's four corners.
	void recalculateBoundingBox();
	//! Refreshes the products after the matrix of a transformation state
	//! changed: view (0) and world (1); other states change nothing.
	void setTransformState(video::E_TRANSFORMATION_STATE state);
	//! True when the box may be visible (it overlaps the frustum's box and
	//! is not wholly outside any plane); conservative near the corners.
	bool intersects(const core::aabbox3df& box) const;
	//! True when the box is not wholly outside plane i.
	bool testPlane(unsigned i, const core::aabbox3df& box) const;

	const core::aabbox3df& getBoundingBox() const { return boundingBox; }
	core::matrix4& getTransform(unsigned slot) { return Matrices[slot]; }
	const core::matrix4& getTransform(unsigned slot) const { return Matrices[slot]; }

	core::vector3df cameraPosition;
	core::plane3df planes[VF_PLANE_COUNT];
	core::aabbox3df boundingBox;
	core::matrix4 Matrices[EFM_COUNT];
};

} // namespace scene
} // namespace engine
