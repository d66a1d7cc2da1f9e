// The terrain node on a 257 x 257 height map (patch size 17): the per-frame
// level-of-detail choice and index build as the camera moves past the deltas,
// with the draw calls and indices of a frame as counters.
#include <benchmark/benchmark.h>

#include <cmath>

#include "io/IReadFile.h"
#include "scene/CSceneManager.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "video/CNullDriver.h"

using namespace engine;

namespace
{

// The null driver, counting what reaches the GL driver's draw entry points.
class CountingDriver : public video::CNullDriver
{
public:
	CountingDriver() : CNullDriver(nullptr, core::dimension2d<int>(800, 480)) {}
	void drawMeshBuffer(const scene::IMeshBuffer* buffer) override
	{
		++Draws;
		Indices += buffer->getIndexCount();
	}
	unsigned Draws = 0;
	unsigned Indices = 0;
};

// Rolling hills of 8-bit samples, 257 x 257.
io::IReadFile* makeHeights()
{
	const int side = 257;
	unsigned char* data = new unsigned char[side * side];
	for (int x = 0; x < side; ++x)
		for (int z = 0; z < side; ++z)
			data[x * side + z] = static_cast<unsigned char>(128 + 60 * std::sin(x * 0.05) * std::cos(z * 0.07) +
			                                                30 * std::sin((x + z) * 0.13));
	return io::createMemoryReadFile(data, side * side, "bench.raw", true);
}

struct TerrainScene
{
	TerrainScene()
		: Driver(new CountingDriver()), Smgr(new scene::CSceneManager(Driver, nullptr, nullptr)),
		  Terrain(new scene::CTerrainSceneNode(nullptr, -1, 5, scene::ETPS_17, core::vector3df(0, 0, 0),
		                                       core::quaternion(), core::vector3df(4, 1, 4)))
	{
		Smgr->getRootSceneNode()->addChild(Terrain);
		Terrain->drop();
		io::IReadFile* file = makeHeights();
		Terrain->loadHeightMapRAW(file, 8);
		file->drop();
		Camera = Smgr->addCameraSceneNode(nullptr, core::vector3df(512, 200, -100), core::vector3df(512, 0, 512));
		Camera->setFarValue(3000.0f);
	}
	~TerrainScene()
	{
		Smgr->drop();
		Driver->drop();
	}
	// Moves the camera beyond the movement delta along a line across the map.
	void step(int i)
	{
		const float x = 100.0f + static_cast<float>(i % 80) * 11.0f;
		Camera->setPosition(core::vector3df(x, 200, -100));
		Camera->setTarget(core::vector3df(x, 0, 512));
		Camera->updateAbsolutePosition();
	}
	CountingDriver* Driver;
	scene::CSceneManager* Smgr;
	scene::CTerrainSceneNode* Terrain;
	scene::ICameraSceneNode* Camera;
};

// Level choice and index build, as one registration does them.
void TerrainLODUpdate(benchmark::State& state)
{
	TerrainScene scene;
	scene.Smgr->drawAll(); // the camera's frustum
	int i = 0;
	for (auto _ : state)
	{
		scene.step(i++);
		scene.Terrain->preRenderLODCalculations();
		scene.Terrain->preRenderIndicesCalculations();
		benchmark::DoNotOptimize(scene.Terrain->getIndexCount());
	}
	state.counters["indices"] = static_cast<double>(scene.Terrain->getIndexCount());
}
BENCHMARK(TerrainLODUpdate);

// A whole frame of the scene manager with the terrain: draws per frame and
// indices drawn per frame as counters.
void TerrainFrame(benchmark::State& state)
{
	TerrainScene scene;
	int i = 0;
	for (auto _ : state)
	{
		scene.step(i++);
		scene.Driver->Draws = 0;
		scene.Driver->Indices = 0;
		scene.Smgr->drawAll();
	}
	state.counters["draw_calls"] = static_cast<double>(scene.Driver->Draws);
	state.counters["indices_drawn"] = static_cast<double>(scene.Driver->Indices);
	state.counters["patches"] = 16 * 16;
}
BENCHMARK(TerrainFrame);

} // namespace
