// The billboard: size and box, the quad turned to the camera and rolled by
// the node's rotation, the automatic pass and the shade attributes.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Makes billboards through the scene manager and reads back their size, box, corners and colours.
// The corner positions depend on the active camera and are worked out when the node renders, so
// the tests that look at them add a camera first and then draw the scene or call render()
// directly. What reached the driver is read from the recording driver's event list and from the
// last material it was given.
class BillboardSceneNodeTest : public scenetest::SceneTest
{
protected:
	CBillboardSceneNode* add(const core::vector3df& position, float width, float height)
	{
		// The cast is unchecked and relies on the manager building this class; the tests need it
		// for getVertices().
		return static_cast<CBillboardSceneNode*>(
		    Smgr->addBillboardSceneNode(nullptr, core::dimension2d<float>(width, height), position));
	}
};

} // namespace

TEST_F(BillboardSceneNodeTest, ZeroSidesBecomeOneButTheBoxUsesTheSizeGiven)
{
	CBillboardSceneNode* node = add(core::vector3df(), 10, 10);
	node->setSize(core::dimension2d<float>(0, 4));
	EXPECT_EQ(node->getSize(), core::dimension2d<float>(1, 4));
	// The half side is (width + height) / 6 of the size as given: (0 + 4) / 6. With the width
	// already raised to 1 it would be 5 / 6.
	const float d = 4.0f / 6.0f;
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-d, -d, -d, d, d, d));
	EXPECT_EQ(node->getMaterialCount(), 1u);
	// The index is ignored: the one material answers for any number.
	EXPECT_EQ(node->getMaterial(7), node->getMaterial(0));
	EXPECT_EQ(node->getType(), ESNT_BILLBOARD);
}

TEST_F(BillboardSceneNodeTest, TheQuadFacesTheCameraAndRollsWithTheNode)
{
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	CBillboardSceneNode* node = add(core::vector3df(0, 0, 50), 4, 2);
	Smgr->update(0.0f);
	Smgr->drawAll();
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "primitives 2"), 1);
	// Points at the node's own vertices, so after the second drawAll() the same pointer shows the
	// turned quad.
	const video::S3DVertex* v = node->getVertices();
	for (int i = 0; i < 4; ++i) {
		// The camera looks along +z from the origin, so the quad lies flat at the node's depth
		// with its normal pointing back along -z.
		EXPECT_FLOAT_EQ(v[i].Pos.Z, 50.0f);
		EXPECT_EQ(v[i].Normal, core::vector3df(0, 0, -1));
	}
	// Width 4 across, height 2 up; corners 0 and 1 on one side, 2 and 3 on the other.
	EXPECT_FLOAT_EQ(std::fabs(v[0].Pos.X - v[2].Pos.X), 4.0f);
	EXPECT_FLOAT_EQ(std::fabs(v[0].Pos.Y - v[2].Pos.Y), 2.0f);
	EXPECT_FLOAT_EQ(v[0].Pos.X, v[1].Pos.X);
	EXPECT_FLOAT_EQ(v[1].Pos.Y, v[2].Pos.Y);

	// A quarter turn about the viewing axis: width now runs up.
	node->setRotation(core::quaternion(0.0f, 0.0f, core::PI / 2));
	Smgr->drawAll();
	EXPECT_NEAR(std::fabs(v[0].Pos.Y - v[2].Pos.Y), 4.0f, 1e-4f);
	EXPECT_NEAR(std::fabs(v[0].Pos.X - v[2].Pos.X), 2.0f, 1e-4f);
}

TEST_F(BillboardSceneNodeTest, AnUpVectorAlongTheViewStillGivesAQuad)
{
	ICameraSceneNode* camera = Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	// Up and view direction are now parallel, so their cross product is zero and gives no sideways
	// axis; the node has to find another one.
	camera->setUpVector(core::vector3df(0, 0, 1));
	CBillboardSceneNode* node = add(core::vector3df(0, 0, 50), 4, 2);
	node->render(nullptr);
	const video::S3DVertex* v = node->getVertices();
	// NaN is unequal to itself, so comparing a value with itself fails exactly when the quad's
	// arithmetic broke down.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(v[i].Pos.X, v[i].Pos.X);
	// Corners 0 and 2 are opposite; for a full 4 by 2 quad they lie about 4.47 apart. A collapsed
	// quad would give 0.
	EXPECT_GT((v[0].Pos - v[2].Pos).getLength(), 1.0f);
	// Null data only turns the quad.
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "primitives 2"), 0);
}

TEST_F(BillboardSceneNodeTest, ATransparentMaterialSortsTheBillboardByDistance)
{
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	CBillboardSceneNode* near = add(core::vector3df(0, 0, 20), 2, 2);
	CBillboardSceneNode* far = add(core::vector3df(0, 0, 40), 2, 2);
	near->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	far->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// Only the near one is marked, so the last material the driver saw tells which billboard was
	// drawn last.
	near->setMaterialFlag(video::EMF_WIREFRAME, true);
	Smgr->update(0.0f);
	Smgr->drawAll();
	// Back to front: the far one (no wireframe) first, the near one last.
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "primitives 2"), 2);
	EXPECT_TRUE(Driver->LastMaterial.getFlag(video::EMF_WIREFRAME));
}

TEST_F(BillboardSceneNodeTest, ShadeAttributesSetOnlyCornersOneAndZero)
{
	CBillboardSceneNode* node = static_cast<CBillboardSceneNode*>(
	    Smgr->addBillboardSceneNode(nullptr, core::dimension2d<float>(3, 5), core::vector3df(), -1,
	                                video::SColor(255, 0, 255, 0), video::SColor(255, 255, 255, 0)));
	io::CAttributes list;
	node->serializeAttributes(&list);
	EXPECT_FLOAT_EQ(list.getAttributeAsFloat("Width"), 3.0f);
	list.setAttribute("Shade_Top", video::SColor(255, 255, 0, 0));
	list.setAttribute("Shade_Down", video::SColor(255, 0, 0, 255));
	// A height of 0 from the list follows the same rule as setSize() and becomes 1, as the size
	// check below shows.
	list.setAttribute("Height", 0.0f);
	node->deserializeAttributes(&list);
	const video::S3DVertex* v = node->getVertices();
	EXPECT_EQ(v[1].Color, video::SColor(255, 255, 0, 0));
	EXPECT_EQ(v[0].Color, video::SColor(255, 0, 0, 255));
	// Corners 2 and 3 still have the colours the node was made with, so after reading, the two
	// sides of the quad differ.
	EXPECT_EQ(v[2].Color, video::SColor(255, 0, 255, 0));
	EXPECT_EQ(v[3].Color, video::SColor(255, 255, 255, 0));
	EXPECT_EQ(node->getSize(), core::dimension2d<float>(3, 1));
	video::SColor top, bottom;
	// The answer matches corners 1 and 0, so it does not reveal that the other two corners have
	// different colours.
	node->getColor(top, bottom);
	EXPECT_EQ(top, video::SColor(255, 255, 0, 0));
	EXPECT_EQ(bottom, video::SColor(255, 0, 0, 255));
}
