// Frame times of the GL ES driver, headless on Mesa's software renderer (the
// 800x480 pbuffer): an empty frame (clear and present), 1000 textured 2D quads
// per frame, and a lit, textured mesh of 10,000 triangles per frame. Each of
// the last two reports its frame time as a multiple of the empty frame's
// (counter "x_empty_frame"), which is measured first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "EngineDevice.h"
#include "video/CImage.h"
#include "BenchGLDevice.h"
#include "video/COpenGLESDriver.h"
#include "video/SLight.h"
#include "video/SMaterial.h"

namespace
{

using namespace engine;

using bench::device;

// Mean seconds of an empty frame, written by EmptyFrame and read by reportAgainstEmpty. It stays 0
// until EmptyFrame has run, for instance when a filter leaves that benchmark out, so EmptyFrame
// has to stay registered ahead of the others.
double s_emptyFrameSeconds = 0.0;

// Runs frame() once per iteration between the frame's start and its
// presentation; answers the mean wall time of a frame.
template <class F>
double runFrames(benchmark::State& state, video::IVideoDriver* driver, F frame)
{
	// The mean is needed as a number inside the program, for the ratio between benchmarks, so the
	// loop is timed here as well as by the library. The library may call a benchmark several times
	// while it looks for an iteration count, and each call measures afresh.
	const auto start = std::chrono::steady_clock::now();
	int64_t frames = 0;
	for (auto _ : state) {
		driver->beginScene();
		driver->clearBuffers(video::ECBF_COLOR | video::ECBF_DEPTH);
		frame();
		driver->endScene();
		driver->swapBuffers();
		++frames;
	}
	const std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;
	// With no frames run the answer is 0, which avoids dividing by zero and which
	// reportAgainstEmpty takes as not measured.
	return frames ? total.count() / double(frames) : 0.0;
}

void reportAgainstEmpty(benchmark::State& state, double seconds)
{
	// Without a baseline the counter is left out. With one, a frame of 10 ms against an empty
	// frame of 4 ms reports 2.5.
	if (s_emptyFrameSeconds > 0.0)
		state.counters["x_empty_frame"] = seconds / s_emptyFrameSeconds;
}

void EmptyFrame(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	s_emptyFrameSeconds = runFrames(state, driver, [] {});
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void TexturedQuads2D(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	video::CImage* image = new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<int>(64, 64));
	// A colour ramp over the 64 x 64 pixels: the largest value is 63 * 4 = 252, which fits a
	// colour channel.
	for (unsigned y = 0; y < 64; ++y)
		for (unsigned x = 0; x < 64; ++x)
			image->setPixel(x, y, video::SColor(255, x * 4, y * 4, 128));
	video::ITexture* texture = driver->addTexture("bench_quads", image);
	image->drop();
	const double seconds = runFrames(state, driver, [&] {
		driver->beginScene2D();
		// The remainders keep every 32-pixel quad on the 800 x 480 target, since 768 + 32 = 800
		// and 448 + 32 = 480. Quad 21 lands at (9, 217). Odd quads take the source square from x =
		// 32 to 64, even ones that from 0 to 32.
		for (int i = 0; i < 1000; ++i)
			driver->draw2DImage(texture, core::position2d<int>((i * 37) % 768, (i * 53) % 448),
			                    core::rect<int>((i % 2) * 32, 0, (i % 2) * 32 + 32, 32), nullptr,
			                    video::SColor(255, 255, 255, 255), true);
		driver->endScene2D();
	});
	reportAgainstEmpty(state, seconds);
	// The function can be called more than once in a run and adds the texture under the same name
	// each time, so it takes it out again at the end.
	driver->removeTexture(texture);
}
BENCHMARK(TexturedQuads2D)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void LitMesh10kTriangles(benchmark::State& state)
{
	video::IVideoDriver* driver = device().driver;
	if (!driver) {
		state.SkipWithError("no GL ES driver");
		return;
	}
	// 100 x 50 cells of two triangles, a gentle wave facing the camera.
	const int cellsX = 100, cellsY = 50;
	std::vector<video::S3DVertex> vertices;
	std::vector<unsigned short> indices;
	// Both loops include their upper bound, because 100 x 50 cells need 101 x 51 = 5,151 corners.
	// That number fits the 16-bit indices.
	for (int j = 0; j <= cellsY; ++j)
		for (int i = 0; i <= cellsX; ++i) {
			const float x = -50.0f + float(i), y = -25.0f + float(j);
			// The depth steps through 60, 62 and 64 along the diagonals. The normal (0, 0.3, -1)
			// is longer than 1, which is why the material below asks for normals to be normalised.
			vertices.emplace_back(x, y, 60.0f + 2.0f * float((i + j) % 3), 0.0f, 0.3f, -1.0f,
			                      video::SColor(255, 255, 255, 255), float(i) / float(cellsX),
			                      float(j) / float(cellsY));
		}
	for (int j = 0; j < cellsY; ++j)
		for (int i = 0; i < cellsX; ++i) {
			// a and b are neighbours in one row, c and d the corners above them in the next, 101
			// vertices further on. Cell i = 0, j = 1 has a = 101, b = 102, c = 202 and d = 203.
			const unsigned short a = static_cast<unsigned short>(j * (cellsX + 1) + i);
			const unsigned short b = static_cast<unsigned short>(a + 1);
			const unsigned short c = static_cast<unsigned short>(a + cellsX + 1);
			const unsigned short d = static_cast<unsigned short>(c + 1);
			// Both triangles share the edge from b to c and turn the same way, so they face the
			// same side. The 5,000 cells give 30,000 indices, or 10,000 triangles.
			indices.insert(indices.end(), {a, c, b, b, c, d});
		}
	video::CImage* image = new video::CImage(video::ECF_R5G6B5, core::dimension2d<int>(128, 128));
	image->fill(video::SColor(255, 200, 180, 120));
	video::ITexture* texture = driver->addTexture("bench_mesh", image);
	image->drop();

	video::SMaterial material;
	material.setFlag(video::EMF_DIFFUSE_BATCHABLE, false);
	material.AmbientColor = video::SColor(255, 60, 60, 60);
	material.setDiffuseColor(video::SColor(255, 220, 200, 180));
	material.setTexture(0, texture);
	material.setFlag(video::EMF_NORMALIZE_NORMALS, true);
	core::CMatrix4<float> projection;
	// The mesh depths of 60 to 64 lie well between the near plane at 1 and the far plane at 500.
	projection.buildProjectionMatrixPerspectiveFov(1.0f, 800.0f / 480.0f, 1.0f, 500.0f);
	video::SLight light;
	light.Type = video::ELT_DIRECTIONAL;
	light.Direction = core::vector3df(0.3f, 0.5f, -1.0f);

	const double seconds = runFrames(state, driver, [&] {
		driver->setTransform(video::ETS_PROJECTION, projection);
		driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
		// The lights are cleared before the one light is added, otherwise each frame would add
		// another and the work per frame would grow.
		driver->deleteAllDynamicLights();
		driver->addDynamicLight(light);
		driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		driver->setMaterial(material);
		driver->drawVertexPrimitiveList(vertices.data(), indices.data(), 0, unsigned(vertices.size()),
		                                unsigned(indices.size() / 3), video::EVT_STANDARD, scene::EPT_TRIANGLES,
		                                video::EIT_16BIT, nullptr);
	});
	reportAgainstEmpty(state, seconds);
	driver->removeTexture(texture);
}
BENCHMARK(LitMesh10kTriangles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
