// Times software skinning of 1,000 vertices over 20 joints, four influences
// per vertex, positions and normals, from a checked skin table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "collada/CColladaSkinnedMesh.h"

using namespace engine;
using namespace engine::collada;

namespace
{
constexpr unsigned Vertices = 1000, Joints = 20, PerVertex = 4;

void BM_SkinVertices(benchmark::State& state)
{
	std::vector<float> weights(Joints), positions(3 * Vertices), normals(3 * Vertices);
	std::vector<float> outPos(3 * Vertices), outNrm(3 * Vertices);
	// Every vertex has four influences, so the pair list holds 1,000 * 4 = 4,000 pairs, the number
	// given as PairCount below.
	std::vector<uint8_t> counts(Vertices, PerVertex);
	std::vector<uint16_t> pairs;
	// The pairs use only weight indexes 0 to 3, and each entry is 0.25, so the four influences of
	// a vertex add up to 1.
	for (unsigned j = 0; j < Joints; ++j)
		weights[j] = 0.25f;
	for (unsigned v = 0; v < Vertices; ++v) {
		positions[3 * v] = std::sin(float(v));
		positions[3 * v + 1] = float(v) / Vertices;
		positions[3 * v + 2] = std::cos(float(v));
		normals[3 * v + 1] = 1.0f;
		for (unsigned k = 0; k < PerVertex; ++k) {
			// Each influence is two numbers, the joint and then the index of its weight. The
			// offsets 0, 5, 10 and 15 stay below 20, so a vertex never names a joint twice: vertex
			// 18 gets joints 18, 3, 8 and 13.
			pairs.push_back(uint16_t((v + 5 * k) % Joints));
			pairs.push_back(uint16_t(k));
		}
	}
	std::vector<core::matrix4> matrices(Joints);
	for (unsigned j = 0; j < Joints; ++j) {
		matrices[j].setRotationRadians(core::vector3df(0.1f * j, 0.05f * j, 0));
		matrices[j].setTranslation(core::vector3df(float(j), 0, 0));
	}
	// The view and the component arrays point into the vectors above, which must not be resized
	// while the loop runs.
	SSkinView view;
	view.JointCount = Joints;
	view.Weights = weights.data();
	view.WeightCount = Joints;
	view.Counts = counts.data();
	view.VertexCount = Vertices;
	view.Influences = pairs.data();
	view.PairCount = Vertices * PerVertex;
	video::S3DVertexComponentArrays src, dst;
	src.Position.Data = positions.data();
	src.Normal.Data = normals.data();
	dst.Position.Data = outPos.data();
	dst.Normal.Data = outNrm.data();
	for (auto _ : state) {
		skinVertices(view, matrices.data(), 0, Vertices, 0, src, dst);
		benchmark::DoNotOptimize(outPos.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * Vertices);
}
BENCHMARK(BM_SkinVertices);
} // namespace
