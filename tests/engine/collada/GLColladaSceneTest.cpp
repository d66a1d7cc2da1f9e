// A textured box written by bdae_writer, loaded through the scene manager's
// mesh path and drawn by the OpenGL ES driver on Mesa, lands where a Python
// projection of its OBJ vertices puts it.
#include "../video/GLDriverTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "collada/CColladaMeshSceneNode.h"
#include "collada/CResFileManager.h"
#include "collada/CRootSceneNode.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"

namespace
{

using namespace engine;
using video::SColor;

std::vector<unsigned char> hostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GLColladaScene : public videotest::GLDriverTest
{
protected:
	void TearDown() override
	{
		if (Smgr)
			Smgr->drop();
		if (Manager)
			Manager->drop();
		GLDriverTest::TearDown();
	}

	scene::CSceneManager* Smgr = nullptr;
	collada::CResFileManager* Manager = nullptr;
};

TEST_F(GLColladaScene, BoxDrawsWhereItsObjVerticesProject)
{
	start(Mesa);
	const std::string files = VYRE_COLLADA_FILES;
	Files->add("/Home/box.bdae", hostFile(files + "/box.bdae"));
	Files->add("/Home/crate.png", hostFile(files + "/crate.png"));
	Manager = new collada::CResFileManager(Files, driver);
	Smgr = new scene::CSceneManager(driver, Files, nullptr);

	EXPECT_EQ(nullptr, Smgr->getMesh("/Home/box.bdae")) << "the scene is built, no mesh answered";
	scene::ISceneNode* root =
	    Smgr->getRootSceneNode()->getSceneNodeFromType(scene::ESCENE_NODE_TYPE(collada::ESNT_COLLADA_ROOT));
	ASSERT_NE(nullptr, root);
	auto* mesh = static_cast<collada::CColladaMeshSceneNode*>(
	    root->getSceneNodeFromType(scene::ESCENE_NODE_TYPE(collada::ESNT_COLLADA_MESH)));
	ASSERT_NE(nullptr, mesh);
	ASSERT_NE(nullptr, mesh->getMaterial(0)->getTexture(0)) << "crate.png found beside the scene file";
	// Unlit, so every face shows its texture or colour whatever the file's lights do.
	for (unsigned i = 0; i < mesh->getMaterialCount(); ++i)
		mesh->getMaterial(i)->setFlag(video::EMF_LIGHTING, false);

	const float fovy = 0.8f;
	scene::ICameraSceneNode* camera =
	    Smgr->addCameraSceneNode(nullptr, core::vector3df(0, -20, 0), core::vector3df(0, 0, 0));
	camera->setUpVector(core::vector3df(0, 0, 1));
	camera->setFOV(fovy);
	camera->setAspectRatio(800.0f / 480.0f);
	Smgr->setActiveCamera(camera);

	driver->setClearColor(SColor(255, 0, 0, 0));
	driver->beginScene();
	driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
	Smgr->update(0.0f);
	Smgr->drawAll();
	driver->endScene();
	const Frame f = readFrame();

	// The independent projection.
	std::ostringstream command;
	command << "/usr/bin/python3 " << VYRE_SOURCE_DIR << "/tests/engine/collada/project_obj.py " << VYRE_SOURCE_DIR
	        << "/tests/engine/collada/data/box.obj 0 -20 0 0 0 0 0 0 1 " << fovy << " 800 480";
	FILE* p = popen(command.str().c_str(), "r");
	ASSERT_NE(nullptr, p);
	std::vector<std::pair<float, float>> points;
	float x, y;
	while (fscanf(p, "%f %f", &x, &y) == 2)
		points.emplace_back(x, y);
	ASSERT_EQ(0, pclose(p));
	ASSERT_EQ(8u, points.size());

	float cx = 0, cy = 0, x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
	for (const auto& q : points) {
		cx += q.first / 8;
		cy += q.second / 8;
		x0 = std::min(x0, q.first), x1 = std::max(x1, q.first);
		y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
	}
	const SColor black(255, 0, 0, 0);
	auto lit = [&](float px, float py) { return !videotest::within565(f.at(int(px), int(py)), black); };
	// The face towards the camera is the plain green one: the winding survived the axis turn.
	EXPECT_TRUE(videotest::within565(f.at(int(cx), int(cy)), SColor(255, 0, 255, 0))) << "centre " << cx << ", " << cy;
	// Inside the outline: each projected corner pulled a quarter towards the centre.
	for (const auto& q : points)
		EXPECT_TRUE(lit(q.first + (cx - q.first) / 4, q.second + (cy - q.second) / 4)) << q.first << ", " << q.second;
	// Outside it: four pixels beyond the projected box on each side.
	EXPECT_FALSE(lit(x0 - 4, cy));
	EXPECT_FALSE(lit(x1 + 4, cy));
	EXPECT_FALSE(lit(cx, y0 - 4));
	EXPECT_FALSE(lit(cx, y1 + 4));
	// The box lies off the centre, on the side the projection says.
	EXPECT_FALSE(lit(800 - cx, cy));
}

} // namespace
