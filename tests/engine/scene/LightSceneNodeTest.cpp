// The light node: its light description, extent and culling by light type,
// the driver's lights and the light attributes.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CLightSceneNode.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Light nodes are made through the scene manager and then observed from two sides: the light data
// the node keeps, and the dynamic lights that reach the driver. Data is changed by copying it out,
// editing it and setting it back. Direction and world position are refreshed by running
// Smgr->update and then Smgr->drawAll, so the tests call both before reading them. The remaining
// tests store and reload the attributes and clone a node.
class LightSceneNodeTest : public scenetest::SceneTest
{
};

} // namespace

TEST_F(LightSceneNodeTest, SpecularIsTheDiffuseTakenTowardsWhite)
{
	// Each colour channel moves 0.3 of the way to 1: red is already there and stays 1, while green
	// and blue go from 0 to 0 + (1 - 0) * 0.3 = 0.3.
	ILightSceneNode* light = Smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(1, 0, 0, 1), 10);
	const video::SColorf& specular = light->getLightData().SpecularColor;
	EXPECT_FLOAT_EQ(specular.r, 1.0f);
	EXPECT_FLOAT_EQ(specular.g, 0.3f);
	EXPECT_FLOAT_EQ(specular.b, 0.3f);
	EXPECT_FLOAT_EQ(specular.a, 1.0f);
	EXPECT_EQ(light->getType(), ESNT_LIGHT);
}

TEST_F(LightSceneNodeTest, PointLightsReachHalfTheirSquaredRadius)
{
	// The half extent is radius * radius / 2: a radius of 10 gives 50, and a radius of 1 gives
	// 0.5, less than the radius itself.
	const struct
	{
		float radius;
		float half;
	} cases[] = {{10, 50}, {1, 0.5f}};
	for (const auto& c : cases) {
		ILightSceneNode* light = Smgr->addLightSceneNode(nullptr, core::vector3df(3, 0, 0), video::SColorf(), c.radius);
		// The box is in the node's own space, so the position (3, 0, 0) does not shift it.
		EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(-c.half, -c.half, -c.half, c.half, c.half, c.half));
		EXPECT_EQ(light->getAutomaticCulling(), EAC_BOX);
	}
}

TEST_F(LightSceneNodeTest, DirectionalLightsShineAlongTheTurnedZAxisAndAreNeverCulled)
{
	ISceneNode* pivot = Smgr->addEmptySceneNode();
	// A quarter turn about X takes the Z axis onto the Y axis. It is set on the parent, so the
	// light has to take its direction from the absolute transformation and not from its own
	// rotation.
	pivot->setRotation(core::quaternion(core::PI / 2, 0.0f, 0.0f));
	CLightSceneNode* light =
	    static_cast<CLightSceneNode*>(Smgr->addLightSceneNode(pivot, core::vector3df(0, 0, 0), video::SColorf(), 10));
	video::SLight data = light->getLightData();
	data.Type = video::ELT_DIRECTIONAL;
	light->setLightData(data);
	Smgr->update(0.0f);
	Smgr->drawAll();

	// The expected direction is worked out from the pivot itself, which leaves the sign of the
	// turn open; the check after it confirms only that the length lies along Y.
	core::vector3df z(0, 0, 1);
	pivot->getAbsoluteTransformation().rotateVect(z);
	EXPECT_TRUE(light->getLightData().Direction.equals(z, 1e-5f));
	EXPECT_NEAR(std::fabs(light->getLightData().Direction.Y), 1.0f, 1e-5f);
	EXPECT_EQ(light->getAutomaticCulling(), EAC_OFF);
	// A directional light has no extent, so its box collapses to a point; culling has to be off,
	// or that point would decide whether the light is used.
	EXPECT_EQ(light->getBoundingBox(), core::aabbox3df(0, 0, 0, 0, 0, 0));
	ASSERT_EQ(Driver->getDynamicLightCount(), 1u);
	EXPECT_EQ(Driver->getDynamicLight(0)->Type, video::ELT_DIRECTIONAL);
}

TEST_F(LightSceneNodeTest, AnInvisibleLightIsRecalculatedButGivesTheDriverNothing)
{
	ILightSceneNode* light = Smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(), 10);
	light->setPosition(core::vector3df(5, 6, 7));
	light->setVisible(false);
	Smgr->update(0.0f);
	Smgr->drawAll();
	EXPECT_EQ(Driver->getDynamicLightCount(), 0u);
	// Invisible nodes are not animated, so the world position is where the node last was.
	EXPECT_EQ(light->getLightData().Position, core::vector3df(0, 0, 0));

	// Once visible, the node is animated again and the position set while it was hidden reaches
	// the driver.
	light->setVisible(true);
	Smgr->update(0.0f);
	Smgr->drawAll();
	ASSERT_EQ(Driver->getDynamicLightCount(), 1u);
	EXPECT_EQ(Driver->getDynamicLight(0)->Position, core::vector3df(5, 6, 7));
}

TEST_F(LightSceneNodeTest, DebugDrawingShowsTheExtentBeforeTheLightGoesToTheDriver)
{
	ILightSceneNode* light = Smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(), 10);
	light->setDebugDataVisible(1);
	Smgr->drawAll();
	const std::vector<std::string>& e = Driver->Events;
	// Events holds the driver calls in the order they came, so comparing the two iterators
	// compares the moments of drawing the box and adding the light.
	const auto box = std::find(e.begin(), e.end(), "box");
	const auto added = std::find(e.begin(), e.end(), "light");
	ASSERT_NE(box, e.end());
	EXPECT_LT(box, added);
}

TEST_F(LightSceneNodeTest, AttributesRoundTripAndOptionalConesKeepTheirValues)
{
	ILightSceneNode* light = Smgr->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(0, 1, 0), 25);
	// The values set here differ from those of a new light, so a field that is not stored or read
	// back shows up in the copy.
	video::SLight data = light->getLightData();
	data.Type = video::ELT_SPOT;
	data.OuterCone = 30.0f;
	data.CastShadows = 0;
	light->setLightData(data);
	io::CAttributes list;
	light->serializeAttributes(&list);
	EXPECT_STREQ(list.getAttributeAsEnumeration("LightType"), "Spot");

	ILightSceneNode* copy = Smgr->addLightSceneNode();
	copy->deserializeAttributes(&list);
	EXPECT_EQ(copy->getLightData().Type, video::ELT_SPOT);
	EXPECT_FLOAT_EQ(copy->getLightData().Radius, 25.0f);
	EXPECT_FLOAT_EQ(copy->getLightData().OuterCone, 30.0f);
	EXPECT_FLOAT_EQ(copy->getLightData().DiffuseColor.g, 1.0f);
	EXPECT_EQ(copy->getLightData().CastShadows, 0);

	// A list without the cone attributes keeps the cones; an unknown type keeps the type.
	scenetest::ScopedLog log;
	// Holds just a radius and a type name missing from LightTypeNames. The radius of 5 must still
	// be taken over, so the bad name may not stop the reading of the other values.
	io::CAttributes partial;
	partial.addFloat("Radius", 5.0f);
	partial.addEnum("LightType", "Laser", video::LightTypeNames);
	ILightSceneNode* other = Smgr->addLightSceneNode();
	other->deserializeAttributes(&partial);
	EXPECT_FLOAT_EQ(other->getLightData().OuterCone, video::SLight().OuterCone);
	EXPECT_FLOAT_EQ(other->getLightData().Radius, 5.0f);
	EXPECT_EQ(other->getLightData().Type, video::ELT_POINT);
	EXPECT_TRUE(log.contains("Unknown light type"));
}

TEST_F(LightSceneNodeTest, CloneJoinsTheParentThatHoldsIt)
{
	ISceneNode* parent = Smgr->addEmptySceneNode();
	CLightSceneNode* light =
	    static_cast<CLightSceneNode*>(Smgr->addLightSceneNode(parent, core::vector3df(1, 2, 3), video::SColorf(), 40));
	light->setName("lamp");
	// With null arguments the copy goes under the original's parent, which then has two children
	// and holds the copy's only reference; the test must not drop it.
	ISceneNode* copy = light->clone(nullptr, nullptr);
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getParent(), parent);
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_EQ(copy->getSceneManager(), static_cast<ISceneManager*>(Smgr));
	EXPECT_STREQ(copy->getName(), "lamp");
	EXPECT_FLOAT_EQ(static_cast<CLightSceneNode*>(copy)->getLightData().Radius, 40.0f);
	EXPECT_EQ(parent->getChildren().size(), 2u);
	// The plain copy of the node base answers none.
	EXPECT_EQ(static_cast<ISceneNode*>(light)->clone(), nullptr);
}
