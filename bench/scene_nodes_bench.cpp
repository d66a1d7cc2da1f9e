// Scene-node kinds with work of their own per frame. The terrain node on a
// 257 x 257 height map (patch size 17): the per-frame
// level-of-detail choice and index build as the camera moves past the deltas,
// with the draw calls and indices of a frame as counters. The octree of a
// static mesh's triangles against a linear scan of every triangle.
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
	    : Driver(new CountingDriver()),
	      Smgr(new scene::CSceneManager(Driver, nullptr, nullptr)),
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
	for (auto _ : state) {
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
	for (auto _ : state) {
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

#include "scene/CGeometryCreator.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/OctTree.h"

namespace
{

// A hilly grid of 200 x 200 quads (80000 triangles) seen by a camera at one
// corner looking across it, so that a part of the grid is in view.
struct OctTreeScene
{
	OctTreeScene()
	    : Driver(video::createNullDriver(nullptr, core::dimension2d<int>(800, 480))),
	      Smgr(new scene::CSceneManager(Driver, nullptr, nullptr))
	{
		scene::IMesh* mesh = scene::CGeometryCreator::createHillPlaneMesh(
		    core::dimension2d<float>(10, 10), core::dimension2d<unsigned>(200, 200), nullptr, 40.0f,
		    core::dimension2d<float>(3, 3), core::dimension2d<float>(1, 1));
		const scene::SMeshBuffer* buffer = static_cast<const scene::SMeshBuffer*>(mesh->getMeshBuffer(0));
		Chunks.push_back(engine::OctTree<video::S3DVertex>::SMeshChunk());
		Chunks[0].Vertices = buffer->Vertices;
		Chunks[0].Indices = buffer->Indices;
		mesh->drop();
		scene::ICameraSceneNode* camera =
		    Smgr->addCameraSceneNode(nullptr, core::vector3df(-900, 150, -900), core::vector3df(0, 0, 0));
		camera->setFarValue(1200.0f);
		Smgr->drawAll();
		Frustum = *camera->getViewFrustum();
		Output = new unsigned short[Chunks[0].Indices.size()];
	}
	~OctTreeScene()
	{
		delete[] Output;
		Smgr->drop();
		Driver->drop();
	}
	video::IVideoDriver* Driver;
	scene::CSceneManager* Smgr;
	core::array<engine::OctTree<video::S3DVertex>::SMeshChunk> Chunks;
	scene::SViewFrustum Frustum;
	unsigned short* Output;
};

// The octree's visible-index collection.
void OctTreeQuery(benchmark::State& state)
{
	OctTreeScene scene;
	engine::OctTree<video::S3DVertex> tree(scene.Chunks, int(state.range(0)));
	for (auto _ : state) {
		tree.calculatePolys(scene.Frustum);
		benchmark::DoNotOptimize(tree.getIndexData()[0].CurrentSize);
	}
	state.counters["indices"] = tree.getIndexData()[0].CurrentSize;
	state.counters["nodes"] = tree.getNodeCount();
}
BENCHMARK(OctTreeQuery)->Arg(128)->Arg(512)->Arg(2048);

// The same answer by testing every triangle's corners against the planes.
void LinearTriangleScan(benchmark::State& state)
{
	OctTreeScene scene;
	const auto& chunk = scene.Chunks[0];
	int count = 0;
	for (auto _ : state) {
		count = 0;
		for (unsigned t = 0; t + 2 < chunk.Indices.size(); t += 3) {
			bool outside = false;
			for (unsigned p = 0; p < scene::SViewFrustum::VF_PLANE_COUNT && !outside; ++p) {
				outside = true;
				for (unsigned k = 0; k < 3 && outside; ++k)
					outside = scene.Frustum.planes[p].getDistanceTo(chunk.Vertices[chunk.Indices[t + k]].Pos) > 1e-6f;
			}
			if (outside)
				continue;
			scene.Output[count++] = chunk.Indices[t];
			scene.Output[count++] = chunk.Indices[t + 1];
			scene.Output[count++] = chunk.Indices[t + 2];
		}
		benchmark::DoNotOptimize(count);
	}
	state.counters["indices"] = count;
}
BENCHMARK(LinearTriangleScan);

} // namespace
