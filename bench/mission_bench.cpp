// One frame of the demo mission in flight (the level's update and the 3D frame,
// headless on Mesa) against an empty frame (clear and present) and against the
// floor: the same frame's own GL calls, recorded from the game while it plays and
// played again in a bare GL ES 1.1 context with nothing of the game around them,
// through the same software rasteriser. The mission frame over the replayed one is
// what the game adds above drawing. BM_MissionFrame records the frame (after its
// warm-up) and writes the recording beside the benchmark; BM_RecordedFrame plays
// that file, so it runs after BM_MissionFrame.
// Needs the game's content (the game_content target) in the build tree.
#include "OspMain.h"
#include "BenchMission.h"
#include "FrameReplay.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/VyreGame.h"
#include "video/COpenGLESDriver.h"
#include "video/IVideoDriver.h"

#include <osp/HostControl.h>
#include <osp/gles.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

namespace
{

bench::replay::Recording& recording()
{
	static bench::replay::Recording r;
	return r;
}

// Recording starts before the mission loads, so that every texture and buffer the
// frame uses is in it.
struct RecordingOn
{
	RecordingOn() { recording().start(); }
};

struct Mission : RecordingOn, BenchMission
{
	bool ready = started;
	// The recorded frame as the game drew it (RGBA rows).
	std::vector<GLubyte> pixels;
	bool recorded = false;
};

Mission& mission()
{
	static Mission m;
	return m;
}

std::vector<GLubyte> readFrame()
{
	std::vector<GLubyte> pixels(800 * 480 * 4);
	glReadPixels_1(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

void BM_MissionFrame(benchmark::State& state)
{
	if (!mission().ready) {
		recording().stop();
		state.SkipWithError("the demo mission did not load");
		return;
	}
	CLevel* level = CLevel::GetInstance();
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	auto frame = [&] {
		level->Update(33);
		driver->setClearColor(level->m_clearColor);
		driver->beginScene();
		driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		level->Render();
		driver->endScene();
		driver->swapBuffers(0);
	};
	// Warmed up, the figure is the steady frame. The first frame after the warm-up
	// is the one recorded; nothing is recorded while frames are timed.
	static bool warm = false;
	WarmUp(warm, frame);
	if (!mission().recorded) {
		mission().recorded = true;
		recording().beginFrame();
		frame();
		recording().stop();
		mission().pixels = readFrame();
		std::string error;
		if (!recording().save(MISSION_FRAME_RECORDING, error))
			state.SkipWithError(("the frame's recording was not written: " + error).c_str());
		recording().prelude.clear();
		recording().frame.clear();
	}
	recording().stop();
	const unsigned before = driver->getPrimitiveCountDrawn(2);
	for (auto _ : state)
		frame();
	if (state.iterations() > 0)
		state.counters["triangles"] =
		    double((driver->getPrimitiveCountDrawn(2) - before) / unsigned(state.iterations()));
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state)
{
	if (!mission().ready) {
		state.SkipWithError("the demo mission did not load");
		return;
	}
	engine::video::IVideoDriver* driver = CEngine::s_driver;
	for (auto _ : state) {
		driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
		driver->beginScene();
		driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
		driver->endScene();
		driver->swapBuffers(0);
	}
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// The recorded frame alone: its calls from the file, in a context of its own, each
// iteration ending with a present as the game's frame does.
void BM_RecordedFrame(benchmark::State& state)
{
	if (!mission().ready || mission().pixels.empty()) {
		state.SkipWithError("run BM_MissionFrame first: it records the frame");
		return;
	}
	using engine::video::COpenGLESDriver;
	struct Replay
	{
		bench::replay::Recording calls;
		bench::replay::Player player;
		std::string error;
		bool ready = false;
		unsigned differing = 0;
	};
	static Replay replay;
	static bool opened = false;
	if (!opened) {
		opened = true;
		replay.ready = replay.calls.load(MISSION_FRAME_RECORDING, replay.error) &&
		               replay.player.open(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLContext, replay.error) &&
		               replay.player.makeCurrent();
		if (replay.ready) {
			// The state the frame starts in, then the frame once to compare with the
			// game's picture; the warm-up compiles the rasteriser's shaders.
			replay.player.play(replay.calls.prelude);
			replay.calls.prelude.clear();
			replay.player.play(replay.calls.frame);
			const std::vector<GLubyte> pixels = readFrame();
			replay.player.present();
			for (size_t k = 0; k < pixels.size(); k += 4)
				replay.differing += std::memcmp(&pixels[k], &mission().pixels[k], 4) != 0;
			for (int i = 0; i < kWarmUpFrames; ++i) {
				replay.player.play(replay.calls.frame);
				replay.player.present();
			}
		}
	}
	if (!replay.ready) {
		state.SkipWithError(("the recorded frame does not play: " + replay.error).c_str());
		return;
	}
	replay.player.makeCurrent();
	for (auto _ : state) {
		replay.player.play(replay.calls.frame);
		replay.player.present();
	}
	size_t draws = 0;
	for (const auto& c : replay.calls.frame)
		draws += c.fn == osp::gl::Fn::glDrawArrays || c.fn == osp::gl::Fn::glDrawElements;
	state.counters["calls"] = double(replay.calls.frame.size());
	state.counters["draws"] = double(draws);
	// Pixels the replay drew otherwise than the game (0 when it is the same frame).
	state.counters["differing_pixels"] = double(replay.differing);
	sglMakeCurrent(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLSurface, COpenGLESDriver::GLSurface,
	               COpenGLESDriver::GLContext);
}
BENCHMARK(BM_RecordedFrame)->Unit(benchmark::kMillisecond);

} // namespace
