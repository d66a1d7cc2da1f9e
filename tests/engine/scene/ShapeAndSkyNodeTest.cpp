// Cube, sphere, sky box and sky dome nodes: geometry, registration, drawing
// and attributes, over the recording null driver.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CCubeSceneNode.h"
#include "scene/CSkyBoxSceneNode.h"
#include "scene/CSkyDomeSceneNode.h"
#include "scene/CSphereSceneNode.h"
#include "scene/ICameraSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Counts the events that begin with prefix. The comparison is of text, so "primitives 2" would
// also match "primitives 20", and an event shorter than the prefix never counts.
int countEvents(const std::vector<std::string>& events, const std::string& prefix)
{
	int n = 0;
	for (const std::string& e : events)
		n += e.compare(0, prefix.size(), prefix) == 0;
	return n;
}

} // namespace

class ShapeNodes : public scenetest::SceneTest
{
protected:
	// Empties only the event log before drawing; Drawn is left alone here, so the tests below that
	// count Drawn call frame() once.
	void frame()
	{
		Driver->Events.clear();
		Smgr->drawAll();
	}
};

TEST_F(ShapeNodes, CubeOfSizeTenSpansPlusMinusFive)
{
	// The position goes into the node's transform and not into its box, which stays centred on the
	// origin: half of 10 gives -5 to 5 on each axis. The id 3 is checked later on the clone.
	IMeshSceneNode* cube = Smgr->addCubeSceneNode(10.0f, nullptr, 3, core::vector3df(1, 2, 3));
	ASSERT_NE(cube, nullptr);
	EXPECT_EQ(cube->getType(), ESNT_CUBE);
	EXPECT_TRUE(cube->getBoundingBox().MinCorner.equals(core::vector3df(-5, -5, -5)));
	EXPECT_TRUE(cube->getBoundingBox().MaxCorner.equals(core::vector3df(5, 5, 5)));
	const IMeshBuffer* buffer = cube->getMesh()->getMeshBuffer(0);
	// Corners are shared between faces: 6 faces x 2 triangles x 3 = 36 indices, over 12 vertices
	// instead of the 24 that four per face would need.
	EXPECT_EQ(buffer->getVertexCount(), 12u);
	EXPECT_EQ(buffer->getIndexCount(), 36u);
	// Setting a null mesh must leave the cube's own mesh in place, since the draw below still
	// expects the same buffer.
	cube->setMesh(nullptr);
	EXPECT_NE(cube->getMesh(), nullptr);

	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	frame();
	ASSERT_EQ(Driver->Drawn.size(), 1u);
	EXPECT_EQ(Driver->Drawn[0], buffer);
	EXPECT_TRUE(Driver->Transforms[video::ETS_WORLD].getTranslation().equals(core::vector3df(1, 2, 3)));

	io::CAttributes* attributes = new io::CAttributes();
	cube->serializeAttributes(attributes);
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("Size"), 10.0f);
	// A size of 0 is raised to 0.0001 on loading, so the cube never collapses to a point. The
	// other attributes keep the values just written by serializeAttributes.
	attributes->setAttribute("Size", 0.0f);
	cube->deserializeAttributes(attributes);
	EXPECT_FLOAT_EQ(static_cast<CCubeSceneNode*>(cube)->getSize(), 0.0001f);
	attributes->drop();

	// The clone is taken after the size was changed, so it must carry the clamped 0.0001 as well
	// as the id. The caller holds a reference to the clone and has to drop it.
	ISceneNode* copy = cube->clone();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getID(), 3);
	EXPECT_FLOAT_EQ(static_cast<CCubeSceneNode*>(copy)->getSize(), 0.0001f);
	copy->drop();
}

TEST_F(ShapeNodes, SphereKeepsItsMeshUnlessItsShapeChanges)
{
	IMeshSceneNode* sphere = Smgr->addSphereSceneNode(5.0f, 16);
	ASSERT_NE(sphere, nullptr);
	EXPECT_EQ(sphere->getType(), ESNT_SPHERE);
	// Each of the 16 rings has one vertex more than PolyCountX, and the two poles are single
	// vertices: 17 x 16 + 2 = 274.
	EXPECT_EQ(sphere->getMesh()->getMeshBuffer(0)->getVertexCount(), 17u * 16u + 2u);
	EXPECT_FLOAT_EQ(sphere->getBoundingBox().MaxCorner.Y, 5.0f);

	io::CAttributes* attributes = new io::CAttributes();
	attributes->addFloat("Radius", 5.0f);
	attributes->addInt("PolyCountX", 16);
	attributes->addInt("PolyCountY", 16);
	// The mesh pointer itself is compared: loading the same radius and counts must not rebuild the
	// mesh, or buffers held elsewhere would be replaced for nothing.
	const IMesh* before = sphere->getMesh();
	sphere->deserializeAttributes(attributes);
	EXPECT_EQ(sphere->getMesh(), before);

	// With both separate counts at zero, the single PolyCount supplies the two of them. The mesh
	// is then rebuilt with 13 x 12 + 2 = 158 vertices.
	attributes->setAttribute("PolyCountX", 0);
	attributes->setAttribute("PolyCountY", 0);
	attributes->addInt("PolyCount", 12);
	sphere->deserializeAttributes(attributes);
	CSphereSceneNode* node = static_cast<CSphereSceneNode*>(sphere);
	EXPECT_EQ(node->getPolyCountX(), 12u);
	EXPECT_EQ(node->getPolyCountY(), 12u);
	EXPECT_EQ(sphere->getMesh()->getMeshBuffer(0)->getVertexCount(), 13u * 12u + 2u);
	attributes->drop();

	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	frame();
	ASSERT_EQ(Driver->Drawn.size(), 1u);
	// The buffer is fetched again because the rebuild above may have replaced the one seen at the
	// start.
	EXPECT_EQ(Driver->Drawn[0], sphere->getMesh()->getMeshBuffer(0));
}

// Adds six textures to the shape fixture. The constructor's new gives the fixture one reference to
// each, and the destructor gives it back.
class SkyNodes : public ShapeNodes
{
protected:
	SkyNodes()
	{
		for (int i = 0; i < 6; ++i) {
			Textures[i] =
			    new scenetest::TestTexture(("face" + std::to_string(i)).c_str(), core::dimension2d<int>(64, 32));
		}
	}
	~SkyNodes() override
	{
		for (auto* t : Textures)
			t->drop();
	}
	scenetest::TestTexture* Textures[6];
};

TEST_F(SkyNodes, SkyBoxDrawsItsFacesAtTheCameraAndSkipsMissingOnes)
{
	// top, bottom, left, right, front, back; the top is missing.
	ISceneNode* sky =
	    Smgr->addSkyBoxSceneNode(nullptr, Textures[1], Textures[2], Textures[3], Textures[4], Textures[5]);
	ASSERT_NE(sky, nullptr);
	EXPECT_EQ(sky->getType(), ESNT_SKY_BOX);
	// A missing texture does not remove its material, so the material indices stay the same
	// whichever faces are given.
	EXPECT_EQ(sky->getMaterialCount(), 6u);
	// Materials are not in argument order: the fifth argument, front, lands in material 0, and the
	// first, top, in material 4.
	EXPECT_EQ(sky->getMaterial(0)->getTexture(0), Textures[4]); // front first
	EXPECT_EQ(sky->getMaterial(4)->getTexture(0), nullptr);     // top
	EXPECT_FALSE(sky->getMaterial(0)->FlagWord & video::EMF_ZBUFFER);
	// The wrap mode is set on the texture object itself. Clamping keeps filtering at a face's
	// border from blending in texels of the opposite edge, which would show as seams.
	EXPECT_EQ(Textures[2]->getWrapS(), video::ETC_CLAMP);

	// The copy must keep each texture in its slot, the empty top included: material 2 holds the
	// back texture, given last.
	ISceneNode* copy = sky->clone();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getMaterial(2)->getTexture(0), Textures[5]);
	EXPECT_EQ(copy->getMaterial(4)->getTexture(0), nullptr);
	copy->drop();

	Smgr->addCameraSceneNode(nullptr, core::vector3df(7, 8, 9), core::vector3df(7, 8, 100));
	frame();
	// Six faces less the missing top leave five draws.
	EXPECT_EQ(countEvents(Driver->Events, "primitives 2"), 5);
	// The world translation is the camera's position, so the box moves with the viewer and its
	// sides never come nearer.
	EXPECT_TRUE(Driver->Transforms[video::ETS_WORLD].getTranslation().equals(core::vector3df(7, 8, 9)));
}

TEST_F(SkyNodes, OrthogonalCameraDrawsTheFacedSideAsAnImage)
{
	ISceneNode* sky =
	    Smgr->addSkyBoxSceneNode(Textures[0], Textures[1], Textures[2], Textures[3], Textures[4], Textures[5]);
	ICameraSceneNode* camera = Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, -10));
	core::matrix4 ortho;
	// The second argument marks the projection as orthogonal; the sky box takes its other drawing
	// path from that flag, not from the perspective code tested above.
	camera->setProjectionMatrix(ortho, true);
	ASSERT_TRUE(camera->isOrthogonal());
	// Looking along -Z: face 3 (right), whose texture was given fourth.
	EXPECT_EQ(sky->getMaterial(3)->getTexture(0), Textures[3]);
	frame();
	// The prefix has no count here, so it matches every primitive draw; zero means that no face
	// went out as geometry.
	EXPECT_EQ(countEvents(Driver->Events, "primitives"), 0);
}

TEST_F(SkyNodes, DomeCountsAndReach)
{
	// 16 x 8 quads need 17 x 9 = 153 vertices. In each of the 16 columns one row needs a single
	// triangle and the other seven need two, so 16 x 15 x 3 = 720 indices.
	CSkyDomeSceneNode* dome = new CSkyDomeSceneNode(Textures[0], 16, 8, 0.9, 2.0);
	const SMeshBuffer* buffer = dome->getMeshBuffer();
	EXPECT_EQ(buffer->Vertices.size(), 153u);
	EXPECT_EQ(buffer->Indices.size(), 720u);
	// Vertices run down one column at a time, so 0 is the top of the first column and 8 its
	// bottom. The heights 1050 and -950 give a radius of 1000 around y = 50, and a sphere share of
	// 2 reaches right down to the lower pole.
	EXPECT_TRUE(buffer->Vertices[0].Pos.equals(core::vector3df(0, 1050, 0), 1e-3f));
	EXPECT_TRUE(buffer->Vertices[8].Pos.equals(core::vector3df(0, -950, 0), 1e-3f));
	// The texture share of 0.9 is the V coordinate at the bottom row.
	EXPECT_FLOAT_EQ(buffer->Vertices[8].TCoords.Y, 0.9f);
	unsigned top = 0;
	for (unsigned i = 0; i < buffer->Indices.size(); ++i)
		top = std::max<unsigned>(top, buffer->Indices[i]);
	EXPECT_LT(top, buffer->Vertices.size());

	// Negative and oversized shares are folded back: -1 as 1, 3 as 2.
	CSkyDomeSceneNode* negative = new CSkyDomeSceneNode(Textures[0], 16, 8, 1.0, -1.0);
	CSkyDomeSceneNode* positive = new CSkyDomeSceneNode(Textures[0], 16, 8, 1.0, 1.0);
	CSkyDomeSceneNode* over = new CSkyDomeSceneNode(Textures[0], 16, 8, 0.9, 3.0);
	// Only positions are compared; the same 16 x 8 resolution gives all of these domes 153
	// vertices.
	for (unsigned i = 0; i < 153; ++i) {
		EXPECT_TRUE(negative->getMeshBuffer()->Vertices[i].Pos.equals(positive->getMeshBuffer()->Vertices[i].Pos));
		EXPECT_TRUE(over->getMeshBuffer()->Vertices[i].Pos.equals(buffer->Vertices[i].Pos));
	}
	// These domes were made with new and never added to the scene, so the test drops them itself.
	negative->drop();
	positive->drop();
	over->drop();
	dome->drop();
}

TEST_F(SkyNodes, DomeRefusesAZeroResolution)
{
	scenetest::ScopedLog log;
	// A zero in either direction gives one warning and still returns a node, with an empty buffer.
	// Callers therefore can't use a null check to notice it.
	ISceneNode* flat = Smgr->addSkyDomeSceneNode(Textures[0], 0, 8, 1.0f, 1.0f);
	ISceneNode* thin = Smgr->addSkyDomeSceneNode(Textures[0], 16, 0, 1.0f, 1.0f);
	EXPECT_EQ(log.count(ELL_WARNING), 2);
	EXPECT_EQ(static_cast<CSkyDomeSceneNode*>(flat)->getMeshBuffer()->Vertices.size(), 0u);
	EXPECT_EQ(static_cast<CSkyDomeSceneNode*>(thin)->getMeshBuffer()->Indices.size(), 0u);
	Smgr->addCameraSceneNode();
	// Drawing the empty domes has nothing to assert; the test passes if the frame completes.
	frame();
}
