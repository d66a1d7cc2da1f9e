// The shadow volume node: which lights cast a volume, what a closed box lit
// from one side extrudes, the volume's size limit, and the animated mesh
// node's shadow with the driver's stencil drawing.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/CShadowVolumeSceneNode.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "video/SLight.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// The recording driver with a stencil buffer, counting shadow volume draws.
class StencilDriver : public scenetest::RecordingDriver
{
public:
	bool queryFeature(video::E_VIDEO_DRIVER_FEATURE feature) const override
	{
		return feature == video::EVDF_STENCIL_BUFFER;
	}
	void drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail) override
	{
		VolumeCounts.push_back(count);
	}
	std::vector<int> VolumeCounts;
};

video::SLight lightAt(const core::vector3df& position, float radius, bool casts = true)
{
	video::SLight light;
	light.Position = position;
	light.Radius = radius;
	light.CastShadows = casts ? 1 : 0;
	return light;
}

} // namespace

class ShadowVolume : public ::testing::Test
{
protected:
	ShadowVolume() : Driver(new StencilDriver()), Smgr(new CSceneManager(Driver, nullptr, nullptr))
	{
		Box = scenetest::makeBoxMesh({video::EMT_SOLID});
		Parent = Smgr->addEmptySceneNode();
	}
	~ShadowVolume() override
	{
		Box->drop();
		Smgr->drop();
		Driver->drop();
	}
	CShadowVolumeSceneNode* shadow(const IMesh* mesh, bool zfail)
	{
		CShadowVolumeSceneNode* node = new CShadowVolumeSceneNode(mesh, Parent, Smgr, -1, zfail, 100.0f);
		node->drop(); // the parent holds it
		return node;
	}

	StencilDriver* Driver;
	CSceneManager* Smgr;
	SMesh* Box;
	ISceneNode* Parent;
};

TEST_F(ShadowVolume, ABoxLitFromOneSideExtrudesTheEdgesOfItsLitFaces)
{
	// A light direction with no zero component: three of the box's sides face it.
	Driver->addDynamicLight(lightAt(core::vector3df(1, 2, 3), 10.0f));
	CShadowVolumeSceneNode* zfail = shadow(Box, true);
	zfail->updateShadowVolumes();
	ASSERT_EQ(zfail->getShadowVolumesUsed(), 1);
	// Six lit triangles: three edge quads (18 vertices) and, with caps, 6 cap vertices each.
	EXPECT_EQ(zfail->getShadowVolume(0).count, 6 * (18 + 6));
	EXPECT_EQ(zfail->getShadowVolume(0).size, 36 * 5);

	CShadowVolumeSceneNode* zpass = shadow(Box, false);
	zpass->updateShadowVolumes();
	EXPECT_EQ(zpass->getShadowVolume(0).count, 6 * 18);

	// The far ends of the side quads lie along the light, infinity units away.
	const core::vector3df* v = zpass->getShadowVolume(0).vertices.const_pointer();
	EXPECT_TRUE((v[0] - v[2]).equals(core::vector3df(100, 200, 300), 1e-3f));
}

TEST_F(ShadowVolume, OnlyNearShadowCastingLightsMakeVolumes)
{
	Driver->addDynamicLight(lightAt(core::vector3df(0, 0, 25), 10.0f));       // beyond twice the radius
	Driver->addDynamicLight(lightAt(core::vector3df(0, 0, 5), 10.0f, false)); // casts no shadow
	Driver->addDynamicLight(lightAt(core::vector3df(0, 0, 0), 10.0f));        // at the parent
	CShadowVolumeSceneNode* node = shadow(Box, true);
	node->updateShadowVolumes();
	ASSERT_EQ(node->getShadowVolumesUsed(), 1);
	// A light at the parent faces with (0.0001, 0.0001, 0.0001); the side quads do not move.
	EXPECT_GT(node->getShadowVolume(0).count, 0);
	const core::vector3df* v = node->getShadowVolume(0).vertices.const_pointer();
	const int caps = 6 * 6;
	EXPECT_TRUE(v[caps].equals(v[caps + 2]));

	node->setShadowMesh(nullptr);
	node->updateShadowVolumes();
	EXPECT_EQ(node->getShadowVolumesUsed(), 0);
}

TEST_F(ShadowVolume, AVolumeNeverTakesMoreThanItsSizeAllows)
{
	SMeshBuffer* buffer = new SMeshBuffer();
	const video::SColor white(255, 255, 255, 255);
	buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 0, -1, white, 0, 0));
	buffer->Vertices.push_back(video::S3DVertex(1, 0, 0, 0, 0, -1, white, 0, 0));
	buffer->Vertices.push_back(video::S3DVertex(0, 1, 0, 0, 0, -1, white, 0, 0));
	for (unsigned short i : {0, 1, 2, 0, 1, 2, 7})
		buffer->Indices.push_back(i);
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	Driver->addDynamicLight(lightAt(core::vector3df(1, 2, 3), 10.0f));
	CShadowVolumeSceneNode* node = shadow(mesh, true);
	mesh->drop();
	node->updateShadowVolumes();
	ASSERT_EQ(node->getShadowVolumesUsed(), 1);
	// Two whole lit triangles (the spare index is left out): 30 slots take
	// both caps (12) and three of the six edge quads; the rest are dropped.
	EXPECT_EQ(node->getShadowVolume(0).size, 30);
	EXPECT_EQ(node->getShadowVolume(0).count, 30);
}

TEST_F(ShadowVolume, AnAnimatedMeshNodeDrawsItsShadowInTheShadowPass)
{
	SAnimatedMesh* animated = new SAnimatedMesh(Box);
	IAnimatedMeshSceneNode* node = Smgr->addAnimatedMeshSceneNode(animated);
	animated->drop();
	IShadowVolumeSceneNode* shadowNode = node->addShadowVolumeSceneNode();
	ASSERT_NE(shadowNode, nullptr);
	EXPECT_EQ(shadowNode->getType(), ESNT_SHADOW_VOLUME);
	EXPECT_EQ(shadowNode->getParent(), node);
	{
		scenetest::ScopedLog log;
		EXPECT_EQ(node->addShadowVolumeSceneNode(), nullptr);
		EXPECT_TRUE(log.contains("This node already has a shadow."));
	}
	Smgr->addLightSceneNode(nullptr, core::vector3df(5, 10, 15), video::SColorf(1, 1, 1), 100.0f);
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	Smgr->drawAll();
	ASSERT_EQ(Driver->VolumeCounts.size(), 1u);
	EXPECT_GT(Driver->VolumeCounts[0], 0);
}
