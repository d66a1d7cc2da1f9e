// Morph blending: the base weight per method, skipped zero and denormal
// weights, and normals only where the output and the element have them.
#include <gtest/gtest.h>

#include "collada/CColladaMorphingMesh.h"

using namespace engine;
using namespace engine::collada;

namespace
{
// Wraps two vertices of base and target data as stream sets, weights them, has morphVertices blend
// them into local arrays, and compares the result component by component with factors worked out
// by hand. The elements hold only pointers to the stream sets, so those sets and the arrays behind
// them must outlive the call.
const float BasePos[6] = {1, 2, 3, -1, 0, 4};
const float TargetPos[6] = {5, -2, 1, 3, 8, 0};
const float BaseNrm[6] = {0, 0, 1, 1, 0, 0};
const float TargetNrm[6] = {0, 1, 0, 0, 0, -1};

video::S3DVertexComponentArrays streams(const float* pos, const float* nrm)
{
	video::S3DVertexComponentArrays a;
	// The cast only fits constant data to the struct's non-const pointer. A set built on these
	// constants may serve as an element but never as the output, since writing to them is
	// undefined.
	a.Position.Data = const_cast<float*>(pos);
	a.Normal.Data = const_cast<float*>(nrm);
	return a;
}
} // namespace

TEST(MorphingMesh, WeightsBlendPerMethod)
{
	struct Case
	{
		const char* what;
		uint32_t method;
		float target;
		float base, tgt; // expected factors of base and target
	};
	const Case cases[] = {
	    {"normalised 0.25", 0, 0.25f, 0.75f, 0.25f},
	    {"normalised 1.0: the target alone", 0, 1.0f, 0.0f, 1.0f},
	    {"relative 0.5", 1, 0.5f, 1.0f, 0.5f},
	    {"zero target skipped", 1, 0.0f, 1.0f, 0.0f},
	    {"denormal target skipped", 1, 1e-40f, 1.0f, 0.0f},
	};
	for (const Case& c : cases) {
		const video::S3DVertexComponentArrays base = streams(BasePos, BaseNrm), target = streams(TargetPos, TargetNrm);
		// Method 0 gives the base what the target leaves, 1 - 0.25 = 0.75; method 1 keeps the base
		// at 1 whatever the target weighs.
		const float w = morphBaseWeight(c.method, &c.target, 1);
		EXPECT_FLOAT_EQ(w, c.base) << c.what;
		const SMorphElement elements[2] = {{&base, w}, {&target, c.target}};
		// Stale values in the output must not survive: the first element writes.
		float pos[6] = {99, 99, 99, 99, 99, 99}, nrm[6] = {99, 99, 99, 99, 99, 99};
		video::S3DVertexComponentArrays out = streams(pos, nrm);
		morphVertices(elements, 2, 0, 2, out);
		for (unsigned i = 0; i < 6; ++i) {
			EXPECT_NEAR(pos[i], c.base * BasePos[i] + c.tgt * TargetPos[i], 1e-6) << c.what << " " << i;
			EXPECT_NEAR(nrm[i], c.base * BaseNrm[i] + c.tgt * TargetNrm[i], 1e-6) << c.what << " " << i;
		}
	}
}

TEST(MorphingMesh, NormalsOnlyWhereTheBaseHasThem)
{
	const video::S3DVertexComponentArrays base = streams(BasePos, nullptr), target = streams(TargetPos, TargetNrm);
	const SMorphElement elements[2] = {{&base, 0.5f}, {&target, 0.5f}};
	float pos[6] = {}, nrm[6] = {7, 7, 7, 7, 7, 7};
	video::S3DVertexComponentArrays out = streams(pos, nullptr);
	// The range runs from 1 up to but not including 2, so only vertex 1 is blended: x is 0.5 * -1
	// + 0.5 * 3 = 1 and y is 0.5 * 0 + 0.5 * 8 = 4.
	morphVertices(elements, 2, 1, 2, out);
	EXPECT_FLOAT_EQ(pos[3], 1.0f);
	EXPECT_FLOAT_EQ(pos[4], 4.0f);
	EXPECT_FLOAT_EQ(pos[0], 0.0f) << "vertex 0 lies outside the range";
	EXPECT_FLOAT_EQ(nrm[0], 7.0f);
}
