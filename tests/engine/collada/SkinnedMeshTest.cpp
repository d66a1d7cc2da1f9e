// Software skinning against an independent Python computation, the weight
// rules, and the check that refuses skins whose influences name joints or
// weights that do not exist.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../os/CapturingLogger.h"
#include "collada/CColladaSkinnedMesh.h"
#include "os/Printer.h"

using namespace engine;
using namespace engine::collada;

namespace
{

// Matrices in the engine's element order (translation in 12..14).
const float Joint0[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
// Scales by 2 as well as moving, so a wrong multiplication order shows up in the results.
const float Joint1[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, -1, 0.5f, 1};
// Two matrices back to back, 16 floats each; joint j starts at float 16 * j. The second one
// rotates, so the joints cannot be swapped unnoticed.
const float InvBinds[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0,  1, 0, -0.5f, 0, 0,  1,
                            1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0,     0, -1, 1};
const float BindShape[16] = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1.5f, 0, 0.25f, 0, 0, 1};
// Influences refer to these by index, so one weight can serve several pairs. Indices 0 to 5 are
// valid.
const float Weights[6] = {0.5f, 0.3f, 0.8f, 1e-6f, 1.0f, 0.7f};
// Two influences for each of the five vertices make 10 pairs, which is the 20 numbers of the table
// below.
const uint8_t Counts[5] = {2, 2, 2, 2, 2};
// {joint, weight}: 0.5+0.5 (average), 0.3+0.3 (not normalised), 0.8+0.8
// (normalised), 1e-6 skipped then 1.0, 0.3+0.7.
const uint16_t Pairs[20] = {0, 0, 1, 0, 0, 1, 1, 1, 0, 2, 1, 2, 0, 3, 1, 4, 1, 1, 0, 5};
const float Positions[15] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3, -2, 0.5f, 4};
const float Normals[15] = {0, 0, 1, 1, 0, 0, 0, 1, 0, 0.6f, 0.8f, 0, 0, 0, -1};

// The image a skin controller's data lives in: the record at 0, tables after.
struct SkinImage
{
	// Held as 32-bit words so that the record and the tables are aligned when read through casts.
	// Unused space stays 0.
	std::vector<uint32_t> Words = std::vector<uint32_t>(1024, 0);

	// Copies the data to the next free offset and returns it, rounding up to 4 bytes: the three
	// bytes of "j0" at 0x80 put "j1" at 0x84. There is no growth, so everything must fit in the
	// 4096 bytes.
	uint32_t put(const void* data, size_t bytes)
	{
		const uint32_t at = Next;
		std::memcpy(reinterpret_cast<char*>(Words.data()) + at, data, bytes);
		Next += uint32_t((bytes + 3) & ~size_t(3));
		return at;
	}
	SSkinData& data() { return *reinterpret_cast<SSkinData*>(Words.data()); }
	res::File file() { return res::File(Words.data(), uint32_t(Words.size() * 4)); }

	// A smaller weightCount changes only the stated length. The six weights are still written, so
	// the check must go by the count.
	SkinImage(unsigned weightCount = 6)
	{
		SSkinData& d = data();
		std::memcpy(d.BindShape, BindShape, sizeof(BindShape));
		d.JointCount = 2;
		// Entries in a braced list are evaluated from left to right, so "j0" gets the first
		// offset. The table of these offsets is stored after the names.
		uint32_t names[2] = {put("j0", 3), put("j1", 3)};
		d.Joints = {2, put(names, sizeof(names))};
		d.InverseBinds = {32, put(InvBinds, sizeof(InvBinds))};
		d.Weights = {weightCount, put(Weights, sizeof(Weights))};
		d.InfluenceCounts = {5, put(Counts, sizeof(Counts))};
		d.Influences = put(Pairs, sizeof(Pairs));
	}
	// Tables start here, behind the record at offset 0. The initialiser runs before the
	// constructor's body, so put can already use it there.
	uint32_t Next = 0x80;
};

core::matrix4 matrix(const float* m)
{
	core::matrix4 out;
	for (unsigned i = 0; i < 16; ++i)
		out[i] = m[i];
	return out;
}

// The expected vertices, worked out in Python from the same tables: each
// influence applies the bind shape, then the inverse bind matrix, then the
// joint, to the point (and their 3x3 parts to the normal).
const char* ReferenceScript = R"PY(
def app(m, p, w=1.0):
    return [p[0]*m[c] + p[1]*m[4+c] + p[2]*m[8+c] + w*m[12+c] for c in range(3)]
J = [[0,1,0,0,-1,0,0,0,0,0,1,0,1,2,3,1], [2,0,0,0,0,2,0,0,0,0,2,0,0,-1,0.5,1]]
IB = [[1,0,0,0,0,1,0,0,0,0,1,0,-0.5,0,0,1], [1,0,0,0,0,0,1,0,0,-1,0,0,0,0,-1,1]]
BS = [1.5,0,0,0,0,1.5,0,0,0,0,1.5,0,0.25,0,0,1]
W = [0.5,0.3,0.8,1e-6,1.0,0.7]
P = [(0,0,1,0),(0,1,1,1),(0,2,1,2),(0,3,1,4),(1,1,0,5)]
V = [(1,0,0),(0,1,0),(0,0,1),(1,2,3),(-2,0.5,4)]
N = [(0,0,1),(1,0,0),(0,1,0),(0.6,0.8,0),(0,0,-1)]
for v in range(5):
    pos = [0.0]*3; nrm = [0.0]*3; tot = 0.0
    for k in range(2):
        j, wi = P[v][2*k], P[v][2*k+1]
        w = W[wi]
        if w <= 1e-5:
            continue
        p = app(J[j], app(IB[j], app(BS, V[v])))
        n = app(J[j], app(IB[j], app(BS, N[v], 0), 0), 0)
        pos = [a + w*b for a, b in zip(pos, p)]
        nrm = [a + w*b for a, b in zip(nrm, n)]
        tot += w
    if tot > 1.0:
        pos = [a/tot for a in pos]; nrm = [a/tot for a in nrm]
    print(' '.join('%.9g' % x for x in pos + nrm))
)PY";

std::vector<float> pythonReference()
{
	const std::string path = testing::TempDir() + "skin_reference.py";
	FILE* f = std::fopen(path.c_str(), "w");
	std::fputs(ReferenceScript, f);
	std::fclose(f);
	FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
	std::vector<float> out;
	float x;
	// Stops at the first thing that is not a number. A script that fails gives too few values, and
	// the caller's size check reports it.
	while (p && std::fscanf(p, "%f", &x) == 1)
		out.push_back(x);
	if (p)
		pclose(p);
	return out;
}

class SkinningTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Log = new enginetest::CapturingLogger();
		os::Printer::setLogger(Log);
	}
	void TearDown() override
	{
		// The printer is global, so it has to let go of the logger before the logger's reference
		// is dropped.
		os::Printer::setLogger(nullptr);
		Log->drop();
	}
	int warnings() const
	{
		int n = 0;
		// Counts entries at warning level and above, so errors are included.
		for (const auto& l : Log->Lines)
			n += l.second >= ELL_WARNING;
		return n;
	}
	enginetest::CapturingLogger* Log = nullptr;
};

} // namespace

TEST_F(SkinningTest, TwoJointMeshMatchesPython)
{
	SkinImage img;
	res::File f = img.file();
	SSkinView view;
	ASSERT_TRUE(checkSkin(f, &img.data(), "skin", view));
	// The pair total is the sum of the influence counts, 5 times 2.
	EXPECT_EQ(view.PairCount, 10u);

	// The skin matrices as the mesh builds them: joint x inverse bind x bind shape.
	core::matrix4 m[2];
	// For each joint the inverse bind comes in first and the bind shape second. On a point the
	// bind shape then acts first and the joint last, as in the script.
	for (unsigned j = 0; j < 2; ++j) {
		core::matrix4 t;
		matrix(j ? Joint1 : Joint0).mult34(matrix(InvBinds + 16 * j), t);
		t.mult34(matrix(BindShape), m[j]);
	}
	video::S3DVertexComponentArrays src, dst;
	// The component arrays hold writable pointers, so the const tables need a cast even though
	// they are only the source.
	src.Position.Data = const_cast<float*>(Positions);
	src.Normal.Data = const_cast<float*>(Normals);
	float outPos[15] = {}, outNrm[15] = {};
	dst.Position.Data = outPos;
	dst.Normal.Data = outNrm;
	// The arguments after the matrices are the first vertex, the end vertex (excluded) and the
	// index of the first pair. A full run starts at pair 0.
	skinVertices(view, m, 0, 5, 0, src, dst);

	const std::vector<float> ref = pythonReference();
	// Five vertices with three position and three normal values each.
	ASSERT_EQ(ref.size(), 30u) << "python3 did not answer";
	for (unsigned v = 0; v < 5; ++v)
		for (unsigned c = 0; c < 3; ++c) {
			EXPECT_NEAR(outPos[3 * v + c], ref[6 * v + c], 1e-4) << "vertex " << v;
			EXPECT_NEAR(outNrm[3 * v + c], ref[6 * v + 3 + c], 1e-4) << "normal " << v;
		}
}

TEST_F(SkinningTest, WeightsBelowOneAreNotNormalisedAndTinyOnesSkipped)
{
	// Identity bind poses: a joint only translates, so the results read directly.
	SkinImage img;
	res::File f = img.file();
	SSkinView view;
	ASSERT_TRUE(checkSkin(f, &img.data(), "skin", view));
	core::matrix4 m[2];
	m[0].setTranslation(core::vector3df(2, 0, 0));
	m[1].setTranslation(core::vector3df(0, 4, 0));
	// All source points sit at the origin, so each result is just the weighted sum of the joints'
	// translations.
	const float zero[15] = {};
	video::S3DVertexComponentArrays src, dst;
	src.Position.Data = const_cast<float*>(zero);
	float out[15] = {};
	dst.Position.Data = out;
	// Starting at vertex 1 reads the pairs after vertex 0's two.
	skinVertices(view, m, 1, 4, 2, src, dst);
	// Vertex 1 has weights 0.3 and 0.3: 0.3 * 2 = 0.6 and 0.3 * 4 = 1.2, not divided by 0.6.
	// Vertex 2 sums to 1.6, so (1.6, 3.2) is divided down to (1, 2). Vertex 3 skips the weight of
	// 1e-6 and takes joint 1 whole.
	const float expected[4][3] = {{0, 0, 0}, {0.6f, 1.2f, 0}, {1, 2, 0}, {0, 4, 0}};
	for (unsigned v = 1; v < 4; ++v)
		for (unsigned c = 0; c < 3; ++c)
			EXPECT_NEAR(out[3 * v + c], expected[v][c], 1e-6) << "vertex " << v;
	EXPECT_EQ(out[0], 0.0f) << "vertex 0 lies outside the range";
}

TEST_F(SkinningTest, InfluencesNamingMissingJointsOrWeightsAreRefused)
{
	struct Case
	{
		const char* what;
		// Indexes single numbers in the table, not pairs: an even index is a joint and an odd one
		// a weight. Entry 4 is a joint index, entry 9 a weight index.
		unsigned pair;
		uint16_t value;
		unsigned weights;
	};
	// Each value is the first one out of range: joint 2 where 0 and 1 exist, weight 6 where 0 to 5
	// exist. The last case leaves the pairs alone and shortens the table to 5, which makes the
	// existing index 5 invalid.
	const Case cases[] = {
	    {"joint index past the joints", 4, 2, 6},
	    {"weight index past the weights", 9, 6, 6},
	    {"weight table shorter than the indices", 0, 0, 5},
	};
	for (const Case& c : cases) {
		// Cleared per case, so the check for exactly one warning is not fed by the case before.
		Log->Lines.clear();
		SkinImage img(c.weights);
		if (c.weights == 6)
			reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(img.Words.data()) + img.data().Influences)[c.pair] =
			    c.value;
		res::File f = img.file();
		SSkinView view;
		EXPECT_FALSE(checkSkin(f, &img.data(), "skin", view)) << c.what;
		EXPECT_EQ(warnings(), 1) << c.what;
		// A refused skin must leave the view without influences, so that nothing can be skinned
		// from it.
		EXPECT_EQ(view.Influences, nullptr) << c.what;
	}
	// Influence pairs that run past the image.
	SkinImage img;
	// The offset becomes 4096 - 8 = 4088. It lies inside the image, but only two pairs of 4 bytes
	// fit behind it and the counts ask for ten.
	img.data().Influences = uint32_t(img.Words.size() * 4 - 8);
	res::File f = img.file();
	SSkinView view;
	Log->Lines.clear();
	EXPECT_FALSE(checkSkin(f, &img.data(), "skin", view));
	EXPECT_EQ(warnings(), 1);
}
