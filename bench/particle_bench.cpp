// A particle system held at its limit (16250 particles): a box emitter asking
// for more than the limit allows, with the gravity and fade-out affectors the
// effects use, updated by a 33 ms frame and drawn additively by the GL ES driver
// on Mesa, headless. The counter is the number of particles drawn per frame.
#include <benchmark/benchmark.h>

#include "BenchGLDevice.h"

#include "os/Timer.h"
#include "scene/CParticleSystemSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IParticleAffector.h"
#include "scene/IParticleEmitter.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

using namespace engine;

namespace
{

void ParticleSystemAtLimit(benchmark::State& state)
{
	bench::GLDevice& gl = bench::device();
	if (!gl.driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	scene::ISceneManager* smgr = gl.device->getSceneManager();
	smgr->clear();
	scene::ICameraSceneNode* camera =
	    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -600), core::vector3df(0, 0, 0));
	smgr->setActiveCamera(camera);
	scene::IParticleSystemSceneNode* ps = smgr->addParticleSystemSceneNode(false);
	ps->setParticleSize(core::dimension2d<float>(8.0f, 8.0f));
	scene::IParticleEmitter* emitter = ps->createBoxEmitter(
	    core::aabbox3df(-100, -100, -100, 100, 100, 100), core::vector3df(0.0f, 0.05f, 0.0f), 20000, 25000,
	    video::SColor(255, 255, 160, 60), video::SColor(255, 255, 220, 120), 2000, 4000, 30);
	ps->setEmitter(emitter);
	emitter->drop();
	scene::IParticleAffector* gravity = ps->createGravityAffector(core::vector3df(0.0f, -0.02f, 0.0f), 3000);
	ps->addAffector(gravity);
	gravity->drop();
	scene::IParticleAffector* fade = ps->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1500);
	ps->addAffector(fade);
	fade->drop();
	video::SMaterial* material = ps->getMaterial(0);
	material->setFlag(video::EMF_LIGHTING, false);
	material->setFlag(video::EMF_ZWRITE_ENABLE, false);
	material->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	// The system emits by the engine's clock: each frame moves it on by 33 ms.
	unsigned now = 1000;
	os::Timer::setTime(now);
	// Two seconds fill the system to its limit.
	for (int i = 0; i < 60; ++i) {
		os::Timer::setTime(now += 33);
		smgr->update(33.0f);
	}

	for (auto _ : state) {
		os::Timer::setTime(now += 33);
		smgr->update(33.0f);
		gl.driver->beginScene();
		gl.driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		smgr->drawAll();
		gl.driver->endScene();
		gl.driver->swapBuffers(0);
	}
	state.counters["particles"] = double(ps->getNumberOfParticles());
	state.counters["limit"] = double(scene::CParticleSystemSceneNode::MaxParticles);
	smgr->clear();
}

} // namespace

BENCHMARK(ParticleSystemAtLimit)->Unit(benchmark::kMillisecond);
