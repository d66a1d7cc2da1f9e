// Times one scene-manager frame with the null driver: animate (a fly-circle
// animator on every node), register with culling against the camera's
// frustum, sort into the render lists, and draw. Mesh nodes share one box
// mesh, spread around the camera so that about half are culled; a tenth of
// them are transparent and the solid ones use four materials.
#include <benchmark/benchmark.h>

#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/SMesh.h"
#include "io/IAttributes.h"
#include "video/IVideoDriver.h"

using namespace engine;

namespace
{

scene::SMesh* makeBox()
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (int i = 0; i < 8; ++i)
		buffer->Vertices.push_back(video::S3DVertex(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1), 0, 0, -1,
		                                            video::SColor(255, 200, 200, 200), 0, 0));
	const unsigned short faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
	                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
	for (unsigned short index : faces)
		buffer->Indices.push_back(index);
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

void SceneFrame(benchmark::State& state)
{
	const int count = int(state.range(0));
	video::IVideoDriver* driver = video::createNullDriver(nullptr, core::dimension2d<int>(800, 480));
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	scene::SMesh* box = makeBox();
	const video::E_MATERIAL_TYPE types[] = {video::EMT_SOLID, video::EMT_LIGHTMAP, video::EMT_DETAIL_MAP,
	                                        video::EMT_SPHERE_MAP};
	unsigned seed = 12345;
	for (int i = 0; i < count; ++i) {
		seed = seed * 1103515245u + 12345u;
		const float x = float(int(seed >> 8) % 2000 - 1000);
		seed = seed * 1103515245u + 12345u;
		const float z = float(int(seed >> 8) % 2000 - 1000);
		scene::IMeshSceneNode* node = smgr->addMeshSceneNode(box, nullptr, i, core::vector3df(x, 0, z));
		node->setMaterialType(i % 10 == 0 ? video::EMT_TRANSPARENT_ADD_COLOR : types[i % 4]);
		scene::ISceneNodeAnimator* circle =
		    smgr->createFlyCircleAnimator(core::vector3df(x, 0, z), 2.0f, 0.001f, core::vector3df(0, 1, 0));
		node->addAnimator(circle);
		circle->drop();
	}
	box->drop();

	for (auto _ : state) {
		driver->beginScene();
		smgr->update(16.0f);
		smgr->drawAll();
		driver->endScene();
	}
	state.counters["ns_per_node"] =
	    benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	// Boxes drawn in the last frame (twelve triangles each).
	state.counters["drawn"] = double(driver->getPrimitiveCountDrawn(0)) / 12.0;
	state.counters["culled"] = double(smgr->getParameters()->getAttributeAsInt("culled"));
	smgr->drop();
	driver->drop();
}

} // namespace

BENCHMARK(SceneFrame)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
