// The view frustum: planes from a view-projection matrix, the plane and box
// tests, and the cached matrix products.
#include <gtest/gtest.h>

#include "scene/SViewFrustum.h"

using namespace engine;
using namespace engine::scene;

TEST(FrustumTest, AnIdentityMatrixGivesTheUnitVolumeWithOutwardNormals)
{
	SViewFrustum f;
	EXPECT_EQ(f.getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
	f.setFrom(core::matrix4());
	const struct
	{
		unsigned plane;
		core::vector3df normal;
		float d;
	} expected[] = {
	    {SViewFrustum::VF_FAR_PLANE, core::vector3df(0, 0, 1), -1},
	    {SViewFrustum::VF_NEAR_PLANE, core::vector3df(0, 0, -1), 0},
	    {SViewFrustum::VF_LEFT_PLANE, core::vector3df(-1, 0, 0), -1},
	    {SViewFrustum::VF_RIGHT_PLANE, core::vector3df(1, 0, 0), -1},
	    {SViewFrustum::VF_BOTTOM_PLANE, core::vector3df(0, -1, 0), -1},
	    {SViewFrustum::VF_TOP_PLANE, core::vector3df(0, 1, 0), -1},
	};
	for (const auto& e : expected) {
		SCOPED_TRACE(e.plane);
		EXPECT_EQ(f.planes[e.plane].Normal, e.normal);
		EXPECT_FLOAT_EQ(f.planes[e.plane].D, e.d);
	}
	// The box spans the camera position (the origin) and the far corners.
	EXPECT_EQ(f.getBoundingBox(), core::aabbox3df(-1, -1, 0, 1, 1, 1));
}

TEST(FrustumTest, BoxesAgainstPlanesAndTheVolume)
{
	SViewFrustum f;
	f.setFrom(core::matrix4());
	const struct
	{
		const char* what;
		core::aabbox3df box;
		bool nearPlane;
		bool intersects;
	} cases[] = {
	    {"inside", core::aabbox3df(-0.5f, -0.5f, 0.2f, 0.5f, 0.5f, 0.8f), true, true},
	    {"behind the near plane", core::aabbox3df(-0.5f, -0.5f, -2, 0.5f, 0.5f, -1), false, false},
	    {"straddling the near plane", core::aabbox3df(-0.5f, -0.5f, -1, 0.5f, 0.5f, 1), true, true},
	    {"touching the near plane", core::aabbox3df(-0.5f, -0.5f, -1, 0.5f, 0.5f, 0), true, true},
	    {"beyond the far plane", core::aabbox3df(-0.5f, -0.5f, 1.5f, 0.5f, 0.5f, 2), true, false},
	    {"beside the volume", core::aabbox3df(3, 3, 0.2f, 4, 4, 0.8f), true, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_EQ(f.testPlane(SViewFrustum::VF_NEAR_PLANE, c.box), c.nearPlane);
		EXPECT_EQ(f.intersects(c.box), c.intersects);
	}
}

TEST(FrustumTest, ProductsFollowTheViewNotTheProjection)
{
	SViewFrustum f;
	core::matrix4& view = f.Matrices[video::ETS_VIEW];
	core::matrix4& projection = f.Matrices[video::ETS_PROJECTION];
	view.setTranslation(core::vector3df(0, 0, 5));
	projection.buildProjectionMatrixPerspectiveFov(1.0f, 1.0f, 1.0f, 100.0f);
	f.setTransformState(video::ETS_VIEW);
	EXPECT_EQ(f.Matrices[SViewFrustum::EFM_VIEW_PROJECTION], projection * view);
	core::matrix4 inverse;
	ASSERT_TRUE(view.getInverse(inverse));
	EXPECT_EQ(f.Matrices[SViewFrustum::EFM_VIEW_INVERSE], inverse);

	// A projection change leaves the product until the next view change.
	const core::matrix4 before = f.Matrices[SViewFrustum::EFM_VIEW_PROJECTION];
	projection.buildProjectionMatrixPerspectiveFov(2.0f, 1.0f, 1.0f, 100.0f);
	f.setTransformState(video::ETS_PROJECTION);
	EXPECT_EQ(f.Matrices[SViewFrustum::EFM_VIEW_PROJECTION], before);

	// A singular view keeps itself as its "inverse".
	for (float& element : view.M)
		element = 0.0f;
	view.setIdentityHint(false);
	f.setTransformState(video::ETS_VIEW);
	EXPECT_EQ(f.Matrices[SViewFrustum::EFM_VIEW_INVERSE], view);

	// World: the product of view-projection and world, or the other one when
	// either is a hinted identity.
	f.Matrices[SViewFrustum::EFM_VIEW_PROJECTION].makeIdentity();
	f.Matrices[video::ETS_WORLD].setTranslation(core::vector3df(1, 2, 3));
	f.setTransformState(video::ETS_WORLD);
	EXPECT_EQ(f.Matrices[SViewFrustum::EFM_WORLD_VIEW_PROJECTION], f.Matrices[video::ETS_WORLD]);
}
