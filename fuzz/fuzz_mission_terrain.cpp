// Reads arbitrary bytes as a mission terrain height tile: the first byte picks the
// mirroring of a second tile made from the same file; then one frame tessellates and
// draws both and a few ground queries are asked.
#include <cstddef>
#include <cstdint>

#include "game/Terrain/CROAMSceneNode.h"

#include "io/IReadFile.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "video/IVideoDriver.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<int>(800, 480));
	if (size < 1)
		return 0;
	Landscape::s_TerrainScale = 2200.f;
	Landscape::s_InvTerrainScale = 1.f / 2200.f;
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	smgr->addCameraSceneNode(nullptr, core::vector3df(1000, 1000, 30000), core::vector3df(100000, 100000, 0));
	CROAMSceneNode* node = new CROAMSceneNode(2, nullptr, -1);
	smgr->getRootSceneNode()->addChild(node);
	node->drop();
	const signed char mx = data[0] & 1, my = (data[0] >> 1) & 1;
	for (int i = 0; i < 2; ++i) {
		io::IReadFile* file =
		    io::createMemoryReadFile(const_cast<uint8_t*>(data + 1), long(size - 1), "fuzz.png", false);
		node->addLandscape(i, file, "fuzz.png", driver, core::vector3df(float(i), 0, 0), i ? mx : 0, i ? my : 0);
		if (file)
			file->drop();
	}
	smgr->drawAll();
	float h = 0;
	core::vector3df hit, normal;
	node->checkHeight(core::vector3df(5000, 5000, 0), h);
	node->checkCollision(core::vector3df(-1000, -1000, 1e5f), core::vector3df(4e5f, 3e5f, -100), hit, normal);
	smgr->drop();
	return 0;
}
