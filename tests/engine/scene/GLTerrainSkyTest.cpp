// A sky box and a terrain from an ImageMagick plasma height map, drawn by the
// OpenGL ES driver on the headless host; and the terrain's height query
// against heights read from the same image by an independent Python script.
#include "../video/GLDriverTestSupport.h"

#include <fstream>
#include <sstream>

#include "SceneTestSupport.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IDynamicMeshBuffer.h"
#include "scene/ITerrainSceneNode.h"

namespace
{

using namespace engine;
using video::SColor;

std::string contentPath(const std::string& name) { return std::string(VYRE_TERRAIN_CONTENT) + "/" + name; }

class GLTerrainSky : public videotest::GLDriverTest
{
protected:
	void TearDown() override
	{
		if (Smgr)
			Smgr->drop();
		Smgr = nullptr;
		GLDriverTest::TearDown();
	}

	void build()
	{
		start(Mesa);
		for (const char* name : {"heightmap.png", "sky_top.png", "sky_bottom.png", "sky_left.png", "sky_right.png",
		                         "sky_front.png", "sky_back.png"})
		{
			// Textures are looked up under the home folder, the height map by its plain name.
			Files->add(std::string("/Home/") + name, videotest::readHostFile(contentPath(name)));
			Files->add(name, videotest::readHostFile(contentPath(name)));
		}
		Smgr = new scene::CSceneManager(driver, Files, nullptr);
	}

	video::ITexture* face(const char* name) { return driver->getTexture(name); }

	void addSky()
	{
		Smgr->addSkyBoxSceneNode(face("sky_top.png"), face("sky_bottom.png"), face("sky_left.png"),
		                         face("sky_right.png"), face("sky_front.png"), face("sky_back.png"));
	}

	scene::ITerrainSceneNode* addTerrain()
	{
		scene::ITerrainSceneNode* terrain = Smgr->addTerrainSceneNode(
		    "heightmap.png", nullptr, -1, core::vector3df(-512, -20, -512), core::vector3df(0, 0, 0),
		    core::vector3df(4, 0.5f, 4), SColor(255, 255, 255, 255), 5, 17, 0, false);
		if (terrain)
			terrain->setMaterialFlag(video::EMF_LIGHTING, false);
		return terrain;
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

TEST_F(GLTerrainSky, SkyBoxShowsTheFaceInFrontOfTheCamera)
{
	build();
	addSky();
	scene::ICameraSceneNode* camera =
	    Smgr->addCameraSceneNode(nullptr, core::vector3df(100, 5, 100), core::vector3df(100, 5, 200));
	frame();
	// Looking along +Z: the back face, magenta, fills the screen however far the camera went.
	Frame f = readFrame();
	EXPECT_TRUE(videotest::within565(f.at(400, 240), SColor(255, 255, 0, 255)));
	EXPECT_TRUE(videotest::within565(f.at(400, 10), SColor(255, 255, 0, 255)));
	EXPECT_TRUE(videotest::within565(f.at(250, 240), SColor(255, 255, 0, 255)));

	// Looking up: the top face, red.
	camera->setTarget(core::vector3df(100.01f, 200, 100));
	frame();
	f = readFrame();
	EXPECT_TRUE(videotest::within565(f.at(400, 240), SColor(255, 255, 0, 0)));
}

TEST_F(GLTerrainSky, TerrainFromAPlasmaHeightMapDrawsOverTheSky)
{
	build();
	addSky();
	scene::ITerrainSceneNode* terrain = addTerrain();
	ASSERT_NE(terrain, nullptr);
	EXPECT_EQ(terrain->getRenderBuffer()->getVertexCount(), 257u * 257u);
	// Above the terrain, looking down at its middle from the south: the ground
	// (white, unlit) fills the lower half, the sky's back face shows above.
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 300, -700), core::vector3df(0, 0, 0))->setFarValue(5000.0f);
	frame();
	frame();
	EXPECT_GT(terrain->getIndexCount(), 0u);
	const Frame f = readFrame();
	EXPECT_TRUE(videotest::within565(f.at(400, 400), SColor(255, 255, 255, 255)));
	EXPECT_TRUE(videotest::within565(f.at(400, 5), SColor(255, 255, 0, 255)));
	int ground = 0;
	for (int y = 0; y < f.height; y += 8)
		for (int x = 0; x < f.width; x += 8)
			ground += videotest::within565(f.at(x, y), SColor(255, 255, 255, 255)) ? 1 : 0;
	EXPECT_GT(ground, (f.width / 8) * (f.height / 8) / 4);
}

TEST_F(GLTerrainSky, HeightQueryAgreesWithAnIndependentReading)
{
	build();
	scene::ITerrainSceneNode* terrain = addTerrain();
	ASSERT_NE(terrain, nullptr);
	std::ifstream in(contentPath("heights.txt"));
	std::string line;
	int checked = 0;
	while (std::getline(in, line)) {
		std::istringstream fields(line);
		float x = 0, z = 0, expected = 0;
		fields >> x >> z >> expected;
		// Grey 0.3 + 0.59 + 0.11 in float rounding, times the 0.5 scale.
		EXPECT_NEAR(terrain->getHeight(x, z), expected, 1e-3f) << "at " << x << ", " << z;
		++checked;
	}
	EXPECT_EQ(checked, 400);
	EXPECT_FLOAT_EQ(terrain->getHeight(600.0f, 0.0f), -999999.9f);

	// A clone reloads the same height map through the file system.
	scene::ISceneNode* copy = terrain->clone();
	ASSERT_NE(copy, nullptr);
	scene::ITerrainSceneNode* twin = static_cast<scene::ITerrainSceneNode*>(copy);
	EXPECT_EQ(twin->getRenderBuffer()->getVertexCount(), 257u * 257u);
	EXPECT_FLOAT_EQ(twin->getHeight(-300.5f, 17.0f), terrain->getHeight(-300.5f, 17.0f));
	copy->drop();
}

} // namespace
