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

//! Times passes of fill(out[i], i) over every element of out.
template <class T, class Fill>
void timeFill(benchmark::State& state, std::vector<T>& out, Fill fill)
{
	const size_t n = out.size();
	for (auto _ : state)
	{
		for (size_t i = 0; i < n; ++i)
			fill(out[i], i);
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

//! Each matrix times its neighbour (the set wraps around).
template <class Mat>
void timeNeighbourProducts(benchmark::State& state, const std::vector<Mat>& m)
{
	std::vector<Mat> out(kCount);
	timeFill(state, out, [&m](Mat& o, size_t i) { o = m[i] * m[(i + 1) & (kCount - 1)]; });
}

//! The identity on the left of every matrix.
template <class Mat>
void timeIdentityProducts(benchmark::State& state, const std::vector<Mat>& m, const Mat& identity)
{
	std::vector<Mat> out(kCount);
	timeFill(state, out, [&m, &identity](Mat& o, size_t i) { o = identity * m[i]; });
}

//! n appends to a fresh container per pass.
template <class Container>
void timeGrowth(benchmark::State& state)
{
	const int n = static_cast<int>(state.range(0));
	for (auto _ : state)
	{
		Container a;
		for (int i = 0; i < n; ++i)
			a.push_back(i);
		benchmark::DoNotOptimize(&a[0]);
	}
	state.SetItemsProcessed(state.iterations() * n);
}

//! 1024 points spread along a line, as engine or glm vectors.
template <class Vec>
std::vector<Vec> linePoints()
{
	std::vector<Vec> points(1024);
	for (size_t i = 0; i < points.size(); ++i)
		points[i] = Vec(static_cast<float>(i), 1.0f, -0.5f * static_cast<float>(i));
	return points;
}

void BM_MatrixProduct_Engine(benchmark::State& state)
{
	timeNeighbourProducts(state, matrices().engine);
}
BENCHMARK(BM_MatrixProduct_Engine);

void BM_MatrixProduct_Glm(benchmark::State& state)
{
	timeNeighbourProducts(state, matrices().glm);
}
BENCHMARK(BM_MatrixProduct_Glm);

void BM_MatrixProduct_EngineIdentityHinted(benchmark::State& state)
{
	timeIdentityProducts(state, matrices().engine, IdentityMatrix);
}
BENCHMARK(BM_MatrixProduct_EngineIdentityHinted);

void BM_MatrixProduct_GlmIdentity(benchmark::State& state)
{
	glm::mat4 identity(1.0f);
	benchmark::DoNotOptimize(&identity);
	timeIdentityProducts(state, matrices().glm, identity);
}
BENCHMARK(BM_MatrixProduct_GlmIdentity);

void BM_TransformVect_Engine(benchmark::State& state)
{
	const matrix4& m = matrices().engine[7];
	const std::vector<vector3df> points = linePoints<vector3df>();
	std::vector<vector3df> out(points.size());
	timeFill(state, out, [&m, &points](vector3df& o, size_t i) { m.transformVect(o, points[i]); });
}
BENCHMARK(BM_TransformVect_Engine);

void BM_TransformVect_Glm(benchmark::State& state)
{
	const glm::mat4& m = matrices().glm[7];
	const std::vector<glm::vec3> points = linePoints<glm::vec3>();
	std::vector<glm::vec3> out(points.size());
	timeFill(state, out, [&m, &points](glm::vec3& o, size_t i) { o = glm::vec3(m * glm::vec4(points[i], 1.0f)); });
}
BENCHMARK(BM_TransformVect_Glm);

void BM_ArrayGrowth_Engine(benchmark::State& state)
{
	timeGrowth<array<int> >(state);
}
BENCHMARK(BM_ArrayGrowth_Engine)->Arg(16)->Arg(1024)->Arg(65536);

void BM_ArrayGrowth_StdVector(benchmark::State& state)
{
	timeGrowth<std::vector<int> >(state);
}
BENCHMARK(BM_ArrayGrowth_StdVector)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace
