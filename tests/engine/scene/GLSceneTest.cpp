// The scene drawn by the OpenGL ES driver on the headless host: a camera, a
// light and two coloured boxes, the nearer box in front at probe pixels; and
// the GL calls of one frame, recorded, in the scene's pass order.
#include "../video/GLDriverTestSupport.h"

#include "SceneTestSupport.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshSceneNode.h"

namespace
{

using namespace engine;
using video::SColor;

class GLScene : public videotest::GLDriverTest
{
protected:
	void TearDown() override
	{
		if (Smgr)
			Smgr->drop();
		Smgr = nullptr;
		GLDriverTest::TearDown();
	}

	// The scene: the camera 30 units before the origin looking at it, a light
	// above, a red box of 4 units at the origin and a blue box of 12 by 12
	// units 10 units behind it. The red box is made first, so with equal
	// materials it is drawn first and the blue one must fail the depth test
	// where they overlap.
	void build(unsigned nearMaterial = video::EMT_SOLID)
	{
		Smgr = new scene::CSceneManager(driver, Files, nullptr);
		Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
		Smgr->addLightSceneNode(nullptr, core::vector3df(0, 20, -10), video::SColorf(1, 1, 1), 100.0f);
		addBox(core::vector3df(-2, -2, -2), core::vector3df(2, 2, 2), SColor(255, 255, 0, 0), core::vector3df(0, 0, 0),
		       nearMaterial);
		addBox(core::vector3df(-6, -6, -1), core::vector3df(6, 6, 1), SColor(255, 0, 0, 255), core::vector3df(0, 0, 10),
		       video::EMT_SOLID);
	}

	void addBox(const core::vector3df& min, const core::vector3df& max, SColor colour, const core::vector3df& position,
	            unsigned materialType)
	{
		scene::SMeshBuffer* buffer = scenetest::makeBoxBuffer(min, max, colour, materialType);
		// Either winding shows: only the depth test decides what is in front.
		buffer->Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
		scene::SMesh* mesh = new scene::SMesh();
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		mesh->recalculateBoundingBox();
		Smgr->addMeshSceneNode(mesh, nullptr, -1, position);
		mesh->drop();
	}

	void frame()
	{
		driver->setClearColor(SColor(255, 0, 0, 0));
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		Smgr->update(0.0f);
		Smgr->drawAll();
		driver->endScene();
	}

	scene::CSceneManager* Smgr = nullptr;
};

TEST_F(GLScene, TheNearerBoxIsInFrontAtTheProbePixels)
{
	start(Mesa);
	build();
	frame();
	const Frame f = readFrame();
	const SColor red(255, 255, 0, 0), blue(255, 0, 0, 255), black(255, 0, 0, 0);
	// The screen's centre and a point inside both outlines: the near box.
	EXPECT_TRUE(videotest::within565(f.at(400, 240), red));
	EXPECT_TRUE(videotest::within565(f.at(410, 250), red));
	// Beside the near box, inside the far one; outside both.
	EXPECT_TRUE(videotest::within565(f.at(440, 240), blue));
	EXPECT_TRUE(videotest::within565(f.at(400, 200), blue));
	EXPECT_TRUE(videotest::within565(f.at(10, 10), black));
	EXPECT_TRUE(videotest::within565(f.at(600, 240), black));
	// The light reached the driver in the light pass.
	EXPECT_EQ(driver->getDynamicLightCount(), driver->getMaximalDynamicLightAmount() ? 1u : 0u);
}

TEST_F(GLScene, RecordedCallsFollowThePassOrder)
{
	start(Recorded);
	build(video::EMT_TRANSPARENT_ADD_COLOR);
	rec.clearCalls();
	frame();
	const std::vector<osp::gl::RecordedCall>& calls = rec.calls();
	const auto first = [&calls](const std::string& name, size_t from = 0) {
		for (size_t i = from; i < calls.size(); ++i)
			if (calls[i].name == name)
				return i;
		return calls.size();
	};
	const size_t lights = first("glLightfv");
	const size_t solidDraw = first("glDrawElements");
	const size_t blend = first("glBlendFunc");
	const size_t transparentDraw = first("glDrawElements", solidDraw + 1);
	ASSERT_LT(transparentDraw, calls.size());

	// Camera pass: projection and view reach GL before anything else of the scene.
	size_t matrixLoads = 0;
	for (size_t i = 0; i < lights; ++i)
		matrixLoads += calls[i].name == "glLoadMatrixf";
	EXPECT_GE(matrixLoads, 2u);
	// Light pass: light 0 is set and enabled before the first draw.
	const size_t light0 = first("glEnable", lights);
	EXPECT_EQ(calls[light0].i(0), 0x4000);
	EXPECT_LT(light0, solidDraw);
	// Solid pass (the blue box), then the transparent pass (the red box, blended).
	EXPECT_LT(solidDraw, blend);
	EXPECT_LT(blend, transparentDraw);
	ASSERT_GE(calls[solidDraw].draw.colors.size(), 4u);
	const int colorSize = calls[solidDraw].draw.colorSize;
	EXPECT_EQ(calls[solidDraw].draw.colors[2], 255.0f);
	EXPECT_EQ(calls[transparentDraw].draw.colors[0], 255.0f);
	EXPECT_EQ(calls[transparentDraw].draw.colors[size_t(colorSize) - 2], 0.0f);
}

} // namespace
