// Times the engine's matrix products, vector transforms and array growth side
// by side with glm and std::vector.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/CMatrix4.h"
#include "core/array.h"
#include "core/vector3d.h"

using namespace engine::core;

namespace
{

const int kCount = 256;

struct Matrices
{
	std::vector<matrix4> engine;
	std::vector<glm::mat4> glm;

	Matrices()
	{
		unsigned s = 12345;
		for (int n = 0; n < kCount; ++n)
		{
			glm::mat4 g;
			float* p = glm::value_ptr(g);
			for (int i = 0; i < 16; ++i)
			{
				s = s * 1103515245u + 12345u;
				p[i] = static_cast<float>((s >> 9) % 2001) / 1000.0f - 1.0f;
			}
			matrix4 m(matrix4::EM4CONST_NOTHING);
			std::memcpy(m.M, p, sizeof(m.M));
			m.setIdentityHint(false);
			engine.push_back(m);
			glm.push_back(g);
		}
	}
};

const Matrices& matrices()
{
	static const Matrices m;
	return m;
}

void BM_MatrixProduct_Engine(benchmark::State& state)
{
	const std::vector<matrix4>& m = matrices().engine;
	std::vector<matrix4> out(kCount);
	for (auto _ : state)
	{
		for (int i = 0; i < kCount; ++i)
			out[i] = m[i] * m[(i + 1) & (kCount - 1)];
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MatrixProduct_Engine);

void BM_MatrixProduct_Glm(benchmark::State& state)
{
	const std::vector<glm::mat4>& m = matrices().glm;
	std::vector<glm::mat4> out(kCount);
	for (auto _ : state)
	{
		for (int i = 0; i < kCount; ++i)
			out[i] = m[i] * m[(i + 1) & (kCount - 1)];
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MatrixProduct_Glm);

void BM_MatrixProduct_EngineIdentityHinted(benchmark::State& state)
{
	const std::vector<matrix4>& m = matrices().engine;
	std::vector<matrix4> out(kCount);
	for (auto _ : state)
	{
		for (int i = 0; i < kCount; ++i)
			out[i] = IdentityMatrix * m[i];
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MatrixProduct_EngineIdentityHinted);

void BM_MatrixProduct_GlmIdentity(benchmark::State& state)
{
	const std::vector<glm::mat4>& m = matrices().glm;
	std::vector<glm::mat4> out(kCount);
	glm::mat4 identity(1.0f);
	benchmark::DoNotOptimize(&identity);
	for (auto _ : state)
	{
		for (int i = 0; i < kCount; ++i)
			out[i] = identity * m[i];
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MatrixProduct_GlmIdentity);

void BM_TransformVect_Engine(benchmark::State& state)
{
	const matrix4& m = matrices().engine[7];
	std::vector<vector3df> points(1024);
	for (size_t i = 0; i < points.size(); ++i)
		points[i].set(static_cast<float>(i), 1.0f, -0.5f * static_cast<float>(i));
	std::vector<vector3df> out(points.size());
	for (auto _ : state)
	{
		for (size_t i = 0; i < points.size(); ++i)
			m.transformVect(out[i], points[i]);
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_TransformVect_Engine);

void BM_TransformVect_Glm(benchmark::State& state)
{
	const glm::mat4& m = matrices().glm[7];
	std::vector<glm::vec3> points(1024);
	for (size_t i = 0; i < points.size(); ++i)
		points[i] = glm::vec3(static_cast<float>(i), 1.0f, -0.5f * static_cast<float>(i));
	std::vector<glm::vec3> out(points.size());
	for (auto _ : state)
	{
		for (size_t i = 0; i < points.size(); ++i)
			out[i] = glm::vec3(m * glm::vec4(points[i], 1.0f));
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_TransformVect_Glm);

void BM_ArrayGrowth_Engine(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		array<int> a;
		for (int i = 0; i < n; ++i)
			a.push_back(i);
		benchmark::DoNotOptimize(a.pointer());
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayGrowth_Engine)->Arg(16)->Arg(1024)->Arg(65536);

void BM_ArrayGrowth_StdVector(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		std::vector<int> a;
		for (int i = 0; i < n; ++i)
			a.push_back(i);
		benchmark::DoNotOptimize(a.data());
	}
	state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayGrowth_StdVector)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace
