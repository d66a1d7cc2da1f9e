// Reads arbitrary bytes as a terrain height map: the first byte picks RAW
// samples of 8, 16 or 32 bits or an image file, the rest is the file. Then one
// frame registers and draws the terrain and a few heights are asked for.
#include <cstddef>
#include <cstdint>

#include "io/IReadFile.h"
#include "scene/CSceneManager.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "video/IVideoDriver.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<int>(800, 480));
	if (size < 1)
		return 0;
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 50, -50), core::vector3df(64, 0, 64));
	scene::CTerrainSceneNode* terrain = new scene::CTerrainSceneNode(nullptr, -1, 5, scene::ETPS_9);
	smgr->getRootSceneNode()->addChild(terrain);
	terrain->drop();

	io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data + 1), long(size - 1), "fuzz.raw", false);
	if (file) {
		const int kind = data[0] % 4;
		if (kind == 3)
			terrain->loadHeightMap(file);
		else
			terrain->loadHeightMapRAW(file, 8 << kind);
		file->drop();
	}
	smgr->drawAll();
	volatile float sink = terrain->getHeight(1.5f, 2.5f) + terrain->getHeight(-1.0f, 1e9f);
	(void)sink;
	smgr->drop();
	return 0;
}
