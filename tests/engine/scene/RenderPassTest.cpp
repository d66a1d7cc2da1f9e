// The scene manager's frame: pass order, the render lists and their orders,
// the light limit, culling, the deletion queue, statistics and the clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestSupport.h"
#include "os/Timer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNodeAnimator.h"

using namespace engine;
using namespace engine::scene;
using scenetest::TestNode;

namespace
{

class RenderPassTest : public scenetest::SceneTest
{
protected:
	RenderPassTest()
	{
		// The registration counters are one record for the whole program: an
		// empty frame starts them from zero.
		Smgr->drawAll();
		Driver->Events.clear();
	}

	TestNode* add(const char* name, E_SCENE_NODE_RENDER_PASS pass, const video::SMaterial* material = nullptr,
	              ISceneNode* parent = nullptr)
	{
		return scenetest::addTestNode(Smgr, &Log, name, pass, material, parent);
	}

	// A camera at the origin looking along +z.
	ICameraSceneNode* addCamera()
	{
		return Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	}

	int statistic(const char* name) { return Smgr->getParameters()->getAttributeAsInt(name); }

	std::vector<std::string> Log;
};

class TimeAnimator : public ISceneNodeAnimator
{
public:
	void animateNode(ISceneNode*, unsigned timeMs) override { Times.push_back(timeMs); }
	ISceneNodeAnimator* createClone() override { return nullptr; }
	std::vector<unsigned> Times;
};

} // namespace

TEST_F(RenderPassTest, ListsAreDrawnInTheFixedPassOrder)
{
	Driver->MaxLights = 8;
	addCamera();
	video::SMaterial transparent;
	transparent.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// Registered in the opposite order to the passes.
	TestNode* t = add("transparent", ESNRP_TRANSPARENT, &transparent);
	TestNode* shadow = add("shadow", ESNRP_SHADOW);
	TestNode* solid = add("solid", ESNRP_SOLID);
	TestNode* sky = add("sky", ESNRP_SKY_BOX);
	TestNode* light = add("light", ESNRP_LIGHT);
	for (TestNode* node : {t, shadow, solid, sky, light})
		node->setPosition(core::vector3df(0, 0, 50));

	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"light", "sky", "solid", "shadow", "transparent"}));
	EXPECT_EQ(light->PassSeen, ESNRP_LIGHT);
	EXPECT_EQ(sky->PassSeen, ESNRP_SKY_BOX);
	EXPECT_EQ(solid->PassSeen, ESNRP_SOLID);
	EXPECT_EQ(shadow->PassSeen, ESNRP_SHADOW);
	EXPECT_EQ(t->PassSeen, ESNRP_TRANSPARENT);
	EXPECT_EQ(Smgr->getSceneNodeRenderPass(), ESNRP_NONE);

	// The driver sees the camera's projection and view first, batching held over the
	// solid pass only, and the stencil shadow after a shadow pass that had entries.
	const std::vector<std::string>& e = Driver->Events;
	const auto at = [&e](const std::string& event) { return std::find(e.begin(), e.end(), event) - e.begin(); };
	ASSERT_LT(at("transform 2"), at("transform 0"));
	EXPECT_EQ(at("option 64 off"), 0);
	EXPECT_LT(at("transform 0"), at("option 256 on"));
	EXPECT_LT(at("option 256 on"), at("option 256 off"));
	EXPECT_LT(at("option 256 off"), at("stencil shadow"));
	EXPECT_LT(at("stencil shadow"), long(e.size()));
}

TEST_F(RenderPassTest, DepthWritesForTransparentMaterialsFollowTheParameter)
{
	Smgr->getParameters()->setAttribute(ALLOW_ZWRITE_ON_TRANSPARENT, true);
	Smgr->drawAll();
	EXPECT_EQ(Driver->Events.front(), "option 64 on");
	EXPECT_TRUE(Driver->getOption(video::EVDO_TRANSPARENT_DEPTH_WRITE));
	// Without shadow entries no stencil shadow is drawn.
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "stencil shadow"), 0);
}

TEST_F(RenderPassTest, OnlyTheNearestLightsUpToTheDriversLimitAreRendered)
{
	Driver->MaxLights = 2;
	addCamera();
	const struct
	{
		const char* name;
		float z;
		float halfBox;
	} lights[] = {
	    {"far", 40, 1},
	    {"near", 10, 1},
	    {"middle", 20, 1},
	    // Squared distance 900 less half of 3 * 20^2 = 600: nearer than "middle" (400 - 6).
	    {"large", 30, 10},
	};
	for (const auto& l : lights) {
		TestNode* node = add(l.name, ESNRP_LIGHT);
		node->setPosition(core::vector3df(0, 0, l.z));
		node->Box = core::aabbox3df(-l.halfBox, -l.halfBox, -l.halfBox, l.halfBox, l.halfBox, l.halfBox);
	}
	Smgr->update(0.0f);
	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"near", "large"}));

	Log.clear();
	Driver->MaxLights = 0;
	Smgr->drawAll();
	EXPECT_TRUE(Log.empty());
}

TEST_F(RenderPassTest, SolidEntriesSortByLayerThenMaterialThenVertexCount)
{
	video::SMaterial plain;
	video::SMaterial other;
	other.setMaterialType(video::EMT_LIGHTMAP);
	TestNode* low = add("layer0 many", ESNRP_SOLID, &plain);
	low->VertexCount = 300;
	TestNode* few = add("layer0 few", ESNRP_SOLID, &plain);
	few->VertexCount = 10;
	TestNode* high = add("layer5", ESNRP_SOLID, &plain);
	high->setRenderingLayer(5);
	TestNode* lightmap = add("layer0 lightmap", ESNRP_SOLID, &other);
	TestNode* none = add("layer0 no material", ESNRP_SOLID);

	Smgr->drawAll();
	ASSERT_EQ(Log.size(), 5u);
	EXPECT_EQ(Log[0], "layer5");
	EXPECT_EQ(Log[1], "layer0 no material");
	const bool plainFirst = plain < other;
	const std::vector<std::string> plainPair{"layer0 few", "layer0 many"};
	const std::vector<std::string> rest(Log.begin() + 2, Log.end());
	if (plainFirst)
		EXPECT_EQ(rest, (std::vector<std::string>{"layer0 few", "layer0 many", "layer0 lightmap"}));
	else
		EXPECT_EQ(rest, (std::vector<std::string>{"layer0 lightmap", "layer0 few", "layer0 many"}));
	EXPECT_EQ(high->CurrentLayerSeen, 5);
	EXPECT_EQ(lightmap->CurrentLayerSeen, 0);
	(void)none;
}

TEST_F(RenderPassTest, EqualEntriesGoBeforeEarlierOnesAndMissingMaterialsFollowCreation)
{
	video::SMaterial shared;
	// Same material, both -1 vertices: the later registration is drawn first.
	add("first", ESNRP_SOLID, &shared);
	add("second", ESNRP_SOLID, &shared);
	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"second", "first"}));

	// Without materials the order is the nodes' creation order, whatever the
	// registration order.
	Smgr->clear();
	Log.clear();
	TestNode* older = new TestNode(&Log, "older", ESNRP_SOLID);
	TestNode* newer = new TestNode(&Log, "newer", ESNRP_SOLID);
	Smgr->getRootSceneNode()->addChild(newer);
	Smgr->getRootSceneNode()->addChild(older);
	older->drop();
	newer->drop();
	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"older", "newer"}));
}

TEST_F(RenderPassTest, TransparentEntriesAreDrawnBackToFront)
{
	addCamera();
	video::SMaterial glass;
	glass.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
	TestNode* near = add("near", ESNRP_TRANSPARENT, &glass);
	near->setPosition(core::vector3df(0, 0, 5));
	TestNode* far = add("far", ESNRP_TRANSPARENT, &glass);
	far->setPosition(core::vector3df(0, 0, 10));
	TestNode* top = add("top layer", ESNRP_TRANSPARENT, &glass);
	top->setPosition(core::vector3df(0, 0, 1));
	top->setRenderingLayer(1);
	// A sort position overrides the node's own.
	TestNode* placed = add("placed", ESNRP_TRANSPARENT, &glass);
	const core::vector3df farAway(0, 0, 20);
	placed->SortPosition = &farAway;

	Smgr->update(0.0f);
	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"top layer", "placed", "far", "near"}));

	// A camera offset of 200 puts "near" (25 + 200) behind "far" (100).
	Log.clear();
	near->setCameraOffset(200.0f);
	Smgr->drawAll();
	EXPECT_EQ(Log, (std::vector<std::string>{"top layer", "placed", "near", "far"}));
}

TEST_F(RenderPassTest, AutomaticPassChoosesByMaterialAndTransparentCanBeDrawnAsSolid)
{
	video::SMaterial glass;
	glass.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	TestNode* automaticGlass = add("automatic glass", ESNRP_AUTOMATIC, &glass);
	TestNode* automaticNone = add("automatic none", ESNRP_AUTOMATIC);
	TestNode* transparent = add("transparent", ESNRP_TRANSPARENT, &glass);
	Smgr->drawAll();
	EXPECT_EQ(automaticGlass->PassSeen, ESNRP_TRANSPARENT);
	EXPECT_EQ(automaticNone->PassSeen, ESNRP_SOLID);
	EXPECT_EQ(transparent->PassSeen, ESNRP_TRANSPARENT);

	Smgr->setRegisterTransparentPassAsSolid(true);
	EXPECT_TRUE(Smgr->isTransparentPassRegisteredAsSolid());
	Smgr->drawAll();
	EXPECT_EQ(automaticGlass->PassSeen, ESNRP_SOLID);
	EXPECT_EQ(transparent->PassSeen, ESNRP_SOLID);

	// Passes past the last are refused.
	EXPECT_FALSE(Smgr->registerNodeForRendering(transparent, nullptr, nullptr, ESNRP_NONE));
}

TEST_F(RenderPassTest, The1025thSolidEntryOfAFrameIsDropped)
{
	std::vector<TestNode*> nodes;
	for (int i = 0; i < CSceneManager::SOLID_LIST_SIZE + 1; ++i)
		nodes.push_back(add("n", ESNRP_SOLID));
	Smgr->drawAll();
	EXPECT_EQ(Log.size(), size_t(CSceneManager::SOLID_LIST_SIZE));
	EXPECT_EQ(nodes.back()->Renders, 0);
	// The dropped entry still counted as a registration, not as refused.
	EXPECT_TRUE(nodes.back()->Registered);
	EXPECT_EQ(statistic("calls"), CSceneManager::SOLID_LIST_SIZE + 1);
	EXPECT_EQ(statistic("culled"), 0);
	// In a full list the last entry's next entry is the last entry itself.
	EXPECT_EQ(nodes[CSceneManager::SOLID_LIST_SIZE - 1]->NextSeen, nodes[CSceneManager::SOLID_LIST_SIZE - 1]);
	// Otherwise the last live entry sees no next node.
	Log.clear();
	nodes.back()->remove();
	nodes.pop_back();
	nodes.back()->remove();
	Smgr->drawAll();
	EXPECT_EQ(nodes[CSceneManager::SOLID_LIST_SIZE - 2]->NextSeen, nullptr);
	EXPECT_EQ(nodes[0]->NextSeen, nodes[1]);
}

TEST_F(RenderPassTest, CullingModesAgainstTheActiveCamerasFrustum)
{
	const struct
	{
		const char* where;
		core::vector3df position;
		bool culled[6]; // modes off, box, frustum box, frustum sphere, three planes, unknown
	} cases[] = {
	    {"in front", core::vector3df(0, 0, 100), {false, false, false, false, false, false}},
	    {"behind", core::vector3df(0, 0, -100), {false, true, true, false, true, false}},
	    // Inside the frustum's box, outside its right plane.
	    {"beside", core::vector3df(2000, 0, 100), {false, false, true, false, true, false}},
	    // Outside the top plane only, which the three-plane test does not look at.
	    {"above", core::vector3df(0, 2000, 100), {false, false, true, false, false, false}},
	};
	// 255 is what a literal outside the name list reads as.
	const E_CULLING_TYPE modes[] = {
	    EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE, EAC_FRUSTUM_BOX_3, E_CULLING_TYPE(255)};

	// Without an active camera nothing is culled.
	TestNode* probe = add("probe", ESNRP_SOLID);
	probe->setPosition(core::vector3df(0, 0, -100));
	probe->setAutomaticCulling(EAC_FRUSTUM_BOX);
	Smgr->update(0.0f);
	EXPECT_FALSE(Smgr->isCulled(probe));

	addCamera();
	Smgr->drawAll();
	for (const auto& c : cases) {
		for (int m = 0; m < 6; ++m) {
			SCOPED_TRACE(std::string(c.where) + " mode " + std::to_string(int(modes[m])));
			probe->setPosition(c.position);
			probe->setAutomaticCulling(modes[m]);
			Smgr->update(0.0f);
			EXPECT_EQ(Smgr->isCulled(probe), c.culled[m]);
			if (modes[m] == EAC_BOX || modes[m] == EAC_FRUSTUM_BOX) {
				EXPECT_EQ(Smgr->isCulled(probe->getTransformedBoundingBox(), modes[m]), c.culled[m]);
			}
		}
	}
	// With culling switched off nothing is culled, whatever the mode.
	Smgr->disableCulling();
	probe->setPosition(core::vector3df(0, 0, -100));
	probe->setAutomaticCulling(EAC_BOX);
	Smgr->update(0.0f);
	EXPECT_FALSE(Smgr->isCulled(probe));
	EXPECT_TRUE(Smgr->isCulled(probe->getTransformedBoundingBox(), EAC_BOX));
}

TEST_F(RenderPassTest, TheActiveCameraRegistersTwiceAndItsChildrenRenderTwice)
{
	ICameraSceneNode* camera = addCamera();
	TestNode* child = add("child", ESNRP_SOLID, nullptr, camera);
	child->setAutomaticCulling(EAC_OFF);
	Smgr->drawAll();
	EXPECT_EQ(child->Renders, 2);
	// One camera entry, one refused second camera registration.
	EXPECT_EQ(statistic("calls"), 4);
	EXPECT_EQ(statistic("culled"), 1);
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "transform 2"), 1);
}

TEST_F(RenderPassTest, StatisticsCountEachFrameAfresh)
{
	addCamera();
	TestNode* visible = add("visible", ESNRP_SOLID);
	visible->setPosition(core::vector3df(0, 0, 50));
	TestNode* behind = add("behind", ESNRP_SOLID);
	behind->setPosition(core::vector3df(0, 0, -50));
	Smgr->update(0.0f);
	Smgr->drawAll();
	// Camera twice (one refused), two nodes (one culled).
	EXPECT_EQ(statistic("calls"), 4);
	EXPECT_EQ(statistic("culled"), 2);
	EXPECT_EQ(statistic("drawn"), 0);
	behind->setVisible(false);
	Smgr->drawAll();
	EXPECT_EQ(statistic("calls"), 3);
	EXPECT_EQ(statistic("culled"), 1);
}

TEST_F(RenderPassTest, NodesQueuedForDeletionAreDrawnThenRemoved)
{
	TestNode* doomed = add("doomed", ESNRP_SOLID);
	doomed->grab();
	Smgr->addToDeletionQueue(doomed);
	Smgr->addToDeletionQueue(nullptr);
	Smgr->drawAll();
	EXPECT_EQ(doomed->Renders, 1);
	EXPECT_EQ(doomed->getParent(), nullptr);
	EXPECT_EQ(doomed->getReferenceCount(), 1);
	Smgr->drawAll();
	EXPECT_EQ(doomed->Renders, 1);
	doomed->drop();
}

TEST_F(RenderPassTest, TheSceneClockRunsOnTheEngineTimerOrAddsTheGivenTime)
{
	TestNode* node = add("node", ESNRP_SOLID);
	TimeAnimator* animator = new TimeAnimator();
	node->addAnimator(animator);
	Smgr->update(16.0f);
	Smgr->update(16.0f);
	Smgr->update(16.0f);
	os::Timer::setTime(5000);
	Smgr->update(-123456.0f);
	Smgr->update(-123456.0f);
	Smgr->update(-123456.0f, true);
	EXPECT_EQ(animator->Times, (std::vector<unsigned>{16, 32, 48, 5000, 5000}));
	animator->drop();
}

TEST_F(RenderPassTest, WithoutADriverNothingIsDrawn)
{
	CSceneManager* bare = new CSceneManager(nullptr, nullptr, nullptr);
	TestNode* node = scenetest::addTestNode(bare, &Log, "node", ESNRP_SOLID);
	bare->drawAll();
	EXPECT_EQ(node->Renders, 0);
	bare->drop();
}
