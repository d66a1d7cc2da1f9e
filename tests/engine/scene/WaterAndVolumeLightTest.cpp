// The water surface node's waves over a copy of its mesh, and the volume
// light's geometry, material and attributes.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CVolumeLightSceneNode.h"
#include "scene/CWaterSurfaceSceneNode.h"
#include "scene/IMeshCache.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// One buffer of three vertices, the first at (0, 5, 0).
SMesh* makeSheet()
{
	// Returns a mesh with one reference, which the caller drops.
	SMeshBuffer* buffer = new SMeshBuffer();
	const video::SColor white(255, 255, 255, 255);
	buffer->Vertices.push_back(video::S3DVertex(0, 5, 0, 0, 1, 0, white, 0, 0));
	buffer->Vertices.push_back(video::S3DVertex(10, 5, 0, 0, 1, 0, white, 1, 0));
	buffer->Vertices.push_back(video::S3DVertex(0, 5, 10, 0, 1, 0, white, 0, 1));
	// The order 0, 2, 1 makes the face point up like the vertex normals: (0, 0, 10) x (10, 0, 0) =
	// (0, 100, 0).
	for (unsigned short i : {0, 2, 1})
		buffer->Indices.push_back(i);
	buffer->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	// Comes after the buffer's own box and after adding it, because the mesh's box is put together
	// from those of its buffers.
	mesh->recalculateBoundingBox();
	return mesh;
}

} // namespace

class WaterSurface : public scenetest::SceneTest
{
};

TEST_F(WaterSurface, WavesMoveACopyFromTheSourceHeights)
{
	SMesh* mesh = makeSheet();
	// The numbers are wave height 3, speed 100 and length 10. The speed divides the time, so a
	// larger value gives slower waves.
	CWaterSurfaceSceneNode* water =
	    static_cast<CWaterSurfaceSceneNode*>(Smgr->addWaterSurfaceSceneNode(mesh, 3.0f, 100.0f, 10.0f));
	ASSERT_NE(water, nullptr);
	EXPECT_EQ(water->getType(), ESNT_WATER_SURFACE);
	EXPECT_EQ(water->getSourceMesh(), mesh);
	ASSERT_NE(water->getMesh(), mesh);
	water->animateSurface(0);
	// The same buffer pointer is read after both animation calls, so the vertices are changed in
	// place.
	const IMeshBuffer* drawn = water->getMesh()->getMeshBuffer(0);
	// sin 0 + cos 0 = 1 wave height at the origin.
	EXPECT_FLOAT_EQ(drawn->getPosition(0).Y, 5.0f + 3.0f);
	// Vertex 1 is at x = 10, one wave length along, so its phase is 10 / 10 = 1 for the sine,
	// while z = 0 leaves cos 0 = 1.
	EXPECT_NEAR(drawn->getPosition(1).Y, 5.0f + 3.0f * (std::sin(1.0f) + 1.0f), 1e-5f);
	water->animateSurface(500);
	// 500 / 100 = 5. The expected height starts again from 5.0, not from the last wave: each call
	// works from the source, so waves never pile up.
	const float t = 5.0f;
	EXPECT_NEAR(drawn->getPosition(2).Y, 5.0f + 3.0f * (std::sin(t) + std::cos(1.0f + t)), 1e-4f);
	// The source keeps its heights; the copy's normals follow its new face.
	EXPECT_FLOAT_EQ(mesh->getMeshBuffer(0)->getPosition(2).Y, 5.0f);
	EXPECT_NEAR(drawn->getNormal(0).getLength(), 1.0f, 1e-5f);
	mesh->drop();

	EXPECT_EQ(Smgr->addWaterSurfaceSceneNode(nullptr), nullptr);
}

TEST_F(WaterSurface, WithoutAMeshItRegistersButAnimatesNothing)
{
	// The scene manager refuses a null mesh, but the constructor accepts one, so the node has to
	// survive registration and drawing without it.
	CWaterSurfaceSceneNode* water = new CWaterSurfaceSceneNode(1.0f, 1.0f, 1.0f, nullptr);
	Smgr->getRootSceneNode()->addChild(water);
	water->drop();
	Smgr->addCameraSceneNode();
	Smgr->drawAll();
	EXPECT_EQ(water->getMesh(), nullptr);
	EXPECT_TRUE(Driver->Drawn.empty());
}

TEST_F(WaterSurface, ZeroWaveValuesAreRefusedAndAttributesNameTheSource)
{
	scenetest::ScopedLog log;
	SMesh* mesh = makeSheet();
	SAnimatedMesh* animated = new SAnimatedMesh(mesh);
	// The cache knows the mesh by this name through its animated wrapper. The node is given the
	// inner mesh, and still has to find the name when it writes its attributes.
	Smgr->getMeshCache()->addMesh("sheet.obj", animated);
	animated->drop();
	CWaterSurfaceSceneNode* water =
	    static_cast<CWaterSurfaceSceneNode*>(Smgr->addWaterSurfaceSceneNode(mesh, 2.0f, 0.0f, 0.0f));
	// One warning for the speed and one for the length. Both are divisors, so a zero kept as it is
	// would make vertex 1, at x = 10, infinite.
	EXPECT_EQ(log.count(ELL_WARNING), 2);
	water->animateSurface(1234);
	EXPECT_TRUE(std::isfinite(water->getMesh()->getMeshBuffer(0)->getPosition(1).Y));

	io::CAttributes* attributes = new io::CAttributes();
	water->serializeAttributes(attributes);
	EXPECT_STREQ(attributes->getAttributeAsString("Mesh").c_str(), "sheet.obj");
	EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("WaveSpeed"), 1.0f);
	attributes->setAttribute("WaveHeight", 7.0f);
	// Loading finds the source again by its name in the cache and must still animate a copy, never
	// the cached mesh itself. The copy is fetched anew below, and its origin stands at 5 + 7 x 1 =
	// 12.
	water->deserializeAttributes(attributes);
	EXPECT_EQ(water->getSourceMesh(), mesh);
	EXPECT_NE(water->getMesh(), mesh);
	water->animateSurface(0);
	EXPECT_FLOAT_EQ(water->getMesh()->getMeshBuffer(0)->getPosition(0).Y, 5.0f + 7.0f);
	attributes->drop();
	mesh->drop();
}

class VolumeLight : public scenetest::SceneTest
{
};

TEST_F(VolumeLight, OneSliceEachWayMakesFiftyFourIndicesOverSharedVertices)
{
	IVolumeLightSceneNode* light = Smgr->addVolumeLightSceneNode(nullptr, -1, 1, 1);
	ASSERT_NE(light, nullptr);
	// The light reports the cube's type, so getType() alone can't tell whether a cast to
	// CCubeSceneNode is right.
	EXPECT_EQ(light->getType(), ESNT_CUBE);
	const SMeshBuffer* buffer = static_cast<CVolumeLightSceneNode*>(light)->getMeshBuffer();
	// The count is 6 + 12 x (U + 1) + 12 x (V + 1), where U and V are the subdivisions: 6 + 24 +
	// 24 = 54.
	EXPECT_EQ(buffer->Indices.size(), 54u);
	EXPECT_LT(buffer->Vertices.size(), 54u);
	for (unsigned i = 0; i < buffer->Indices.size(); ++i)
		ASSERT_LT(buffer->Indices[i], buffer->Vertices.size());
	// The foot spans 1 x 1 at y = 0; the tail reaches 1.2 units up and out.
	EXPECT_FLOAT_EQ(buffer->BoundingBox.MinCorner.Y, 0.0f);
	EXPECT_GT(buffer->BoundingBox.MaxCorner.Y, 1.1f);
	EXPECT_GT(buffer->BoundingBox.MaxCorner.X, 0.5f);

	const video::SMaterial& material = buffer->Material;
	EXPECT_EQ(material.MaterialType, unsigned(video::EMT_ONETEXTURE_BLEND));
	EXPECT_FALSE(material.FlagWord & video::EMF_LIGHTING);
	// Blended surfaces leave the depth buffer unwritten, so they don't hide what is drawn behind
	// them later.
	EXPECT_FALSE(material.FlagWord & video::EMF_ZWRITE_ENABLE);

	light->setSubDivideU(4);
	// The setter rebuilds the geometry at once and in the same buffer object, so the pointer taken
	// earlier still holds. With U = 4 there are 6 + 60 + 24 = 90 indices.
	EXPECT_EQ(buffer->Indices.size(), 6u + 12u * 5u + 12u * 2u);

	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
	Smgr->drawAll();
	ASSERT_EQ(Driver->Drawn.size(), 1u);
	EXPECT_EQ(Driver->Drawn[0], buffer);
}

TEST_F(VolumeLight, AttributesAndZeroSubdivisions)
{
	scenetest::ScopedLog log;
	// A zero subdivision is raised to 1 with a warning; the 3 for V is taken as given.
	CVolumeLightSceneNode* light = new CVolumeLightSceneNode(-1, 0, 3);
	EXPECT_EQ(light->getSubDivideU(), 1u);
	EXPECT_EQ(log.count(ELL_WARNING), 1);
	io::CAttributes* attributes = new io::CAttributes();
	light->serializeAttributes(attributes);
	attributes->setAttribute("lpDistance", 2.0f);
	attributes->setAttribute("subDivideU", 0);
	attributes->setAttribute("subDivideV", 2);
	light->deserializeAttributes(attributes);
	// A second, empty set is filled, so the values read are the node's own and not those put in
	// above.
	io::CAttributes* out = new io::CAttributes();
	light->serializeAttributes(out);
	// The loaded distance of 2 is not kept: the node writes 8 back. A zero subdivision is raised
	// to 1 on this path as well.
	EXPECT_FLOAT_EQ(out->getAttributeAsFloat("lpDistance"), 8.0f);
	EXPECT_EQ(out->getAttributeAsInt("subDivideU"), 1);
	EXPECT_EQ(out->getAttributeAsInt("subDivideV"), 2);
	ISceneNode* copy = light->clone();
	EXPECT_EQ(static_cast<CVolumeLightSceneNode*>(copy)->getSubDivideV(), 2u);
	copy->drop();
	out->drop();
	attributes->drop();
	light->drop();
}
