// Times the engine's matrix products, vector transforms and array growth side
// by side with glm and std::vector.
#include <benchmark/benchmark.h>

#include <array>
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
		for (int n = 0; n < kCount; ++n) {
			glm::mat4 g;
			float* p = glm::value_ptr(g);
			for (int i = 0; i < 16; ++i) {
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
template <class Container, class Fill>
void timeFill(benchmark::State& state, Container& out, Fill fill)
{
	const size_t n = out.size();
	for (auto _ : state) {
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
	for (auto _ : state) {
		Container a;
		for (int i = 0; i < n; ++i)
			a.push_back(i);
		benchmark::DoNotOptimize(&a[0]);
	}
	state.SetItemsProcessed(state.iterations() * n);
}

//! Points spread along a line, as engine or glm vectors. The count is fixed
//! at compile time for both kinds: how each vector type is default-constructed
//! must not decide whether the compiler knows the loop's length.
const size_t kPoints = 1024;
template <class Vec>
using PointSet = std::array<Vec, kPoints>;

template <class Vec>
PointSet<Vec> linePoints()
{
	PointSet<Vec> points;
	for (size_t i = 0; i < points.size(); ++i)
		points[i] = Vec(static_cast<float>(i), 1.0f, -0.5f * static_cast<float>(i));
	return points;
}

void BM_MatrixProduct_Engine(benchmark::State& state) { timeNeighbourProducts(state, matrices().engine); }
BENCHMARK(BM_MatrixProduct_Engine);

void BM_MatrixProduct_Glm(benchmark::State& state) { timeNeighbourProducts(state, matrices().glm); }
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
	const PointSet<vector3df> points = linePoints<vector3df>();
	PointSet<vector3df> out;
	timeFill(state, out, [&m, &points](vector3df& o, size_t i) { m.transformVect(o, points[i]); });
}
BENCHMARK(BM_TransformVect_Engine);

void BM_TransformVect_Glm(benchmark::State& state)
{
	const glm::mat4& m = matrices().glm[7];
	const PointSet<glm::vec3> points = linePoints<glm::vec3>();
	PointSet<glm::vec3> out;
	timeFill(state, out, [&m, &points](glm::vec3& o, size_t i) { o = glm::vec3(m * glm::vec4(points[i], 1.0f)); });
}
BENCHMARK(BM_TransformVect_Glm);

void BM_ArrayGrowth_Engine(benchmark::State& state) { timeGrowth<array<int>>(state); }
BENCHMARK(BM_ArrayGrowth_Engine)->Arg(16)->Arg(1024)->Arg(65536);

void BM_ArrayGrowth_StdVector(benchmark::State& state) { timeGrowth<std::vector<int>>(state); }
BENCHMARK(BM_ArrayGrowth_StdVector)->Arg(16)->Arg(1024)->Arg(65536);

} // namespace
