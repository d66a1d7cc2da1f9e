/*
 * Checks matrix4 against glm and against hand-worked numbers: products, inverses, texture and
 * projection matrices, rotations, and the transforms of points, planes and boxes. Sample matrices
 * are built in glm, copied into the engine's type by fromGlm, run through the engine and compared
 * element by element. Much of it concerns the identity hint, a flag kept beside the 16 elements
 * that lets operations take a shortcut. A hint that stays set after the elements change gives
 * wrong results, so many tests check the flag as well as the numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/CMatrix4.h"

using namespace engine::core;

namespace
{

// glm's matrices are column-major, which is the engine's GL memory order, so
// the 16 floats compare one to one.
void expectSameElements(const glm::mat4& expected, const matrix4& actual, float tol = 1e-5f)
{
	const float* e = glm::value_ptr(expected);
	// The tolerance grows with the element: an expected 200 may be off by 200 * 1e-5 = 0.002,
	// while values below 1 in size keep the plain tolerance.
	for (int i = 0; i < 16; ++i)
		EXPECT_NEAR(e[i], actual.M[i], tol * std::max(1.0f, std::fabs(e[i]))) << "element " << i;
}

// The floats are written straight into M, which doesn't touch the hint, so it is cleared by hand.
// A set hint would make products treat the copied matrix as the identity.
matrix4 fromGlm(const glm::mat4& g)
{
	matrix4 m(matrix4::EM4CONST_NOTHING);
	std::memcpy(m.M, glm::value_ptr(g), sizeof(m.M));
	m.setIdentityHint(false);
	return m;
}

// Fills all 16 elements with repeatable pseudo-random values from -4 to 4 in steps of 0.004; a
// remainder of 1000, for example, gives 1000 / 250 - 4 = 0. The bottom row is filled too, so these
// matrices stand for the non-affine case. The arithmetic is unsigned, so its overflow is well
// defined.
glm::mat4 sampleMatrix(int seed)
{
	glm::mat4 g;
	float* p = glm::value_ptr(g);
	unsigned s = 2654435761u * static_cast<unsigned>(seed + 1);
	for (int i = 0; i < 16; ++i) {
		s = s * 1103515245u + 12345u;
		p[i] = static_cast<float>((s >> 9) % 2001) / 250.0f - 4.0f;
	}
	return g;
}

// Builds translation * rotation * scale, so points are scaled first, and the bottom row is 0, 0,
// 0, 1. The determinant is (1 + 0.1 * seed) * 2 * 0.5, which is 1.2 for seed 2, so the samples
// with a seed of 0 or more can be inverted.
glm::mat4 sampleAffine(int seed)
{
	const float a = 0.3f * seed, b = -0.7f * seed + 1.0f;
	glm::mat4 g = glm::translate(glm::mat4(1.0f), glm::vec3(seed, -2.0f * seed, 0.5f));
	g = glm::rotate(g, a, glm::normalize(glm::vec3(1.0f, 2.0f, b)));
	return glm::scale(g, glm::vec3(1.0f + 0.1f * seed, 2.0f, 0.5f));
}

TEST(Matrix4, ProductAppliesRightOperandFirstLikeGlm)
{
	for (int i = 0; i < 12; ++i) {
		const glm::mat4 a = sampleMatrix(i), b = sampleMatrix(i + 100);
		const matrix4 ea = fromGlm(a), eb = fromGlm(b);
		expectSameElements(a * b, ea * eb);
		matrix4 acc = ea;
		acc *= eb;
		expectSameElements(a * b, acc);
		matrix4 byProduct;
		// byProduct starts as a hinted identity, so the call has to clear the hint as well as
		// write the elements.
		byProduct.setbyproduct_nocheck(ea, eb);
		expectSameElements(a * b, byProduct);
		EXPECT_FALSE(byProduct.getIdentityHint());
	}
	// transforming by A * B is B first
	const matrix4 translate = fromGlm(glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)));
	const matrix4 scale = fromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(2, 2, 2)));
	vector3df p(1, 1, 1);
	(translate * scale).transformVect(p);
	// Scaling first gives (2, 2, 2) and the move then gives (12, 2, 2). The other order would give
	// (22, 2, 2).
	EXPECT_EQ(vector3df(12, 2, 2), p);
}

TEST(Matrix4, HintedIdentityGivesExactCopies)
{
	const matrix4 m = fromGlm(sampleMatrix(3));
	matrix4 left = IdentityMatrix * m;
	matrix4 right = m * IdentityMatrix;
	// Comparing bytes instead of values within a tolerance shows that the hinted side leads to a
	// plain copy, with no rounding from multiplying by ones and zeros.
	EXPECT_EQ(0, std::memcmp(m.M, left.M, sizeof(m.M)));
	EXPECT_EQ(0, std::memcmp(m.M, right.M, sizeof(m.M)));
	EXPECT_FALSE(left.getIdentityHint());
	EXPECT_TRUE((IdentityMatrix * IdentityMatrix).getIdentityHint());

	matrix4 acc = m;
	acc *= IdentityMatrix;
	EXPECT_EQ(0, std::memcmp(m.M, acc.M, sizeof(m.M)));
	matrix4 id;
	// The hinted left side has to take over the elements of m and lose its own hint; keeping it
	// would make the next product ignore the new contents.
	id *= m;
	EXPECT_EQ(0, std::memcmp(m.M, id.M, sizeof(m.M)));
	EXPECT_FALSE(id.getIdentityHint());

	matrix4 out;
	// m has pseudo-random values in its bottom row, and they must survive here because a hinted
	// operand means copying all 16 elements. Without a hint, mult34 writes 0, 0, 0, 1 there, as
	// the affine test below checks.
	IdentityMatrix.mult34(m, out);
	EXPECT_EQ(0, std::memcmp(m.M, out.M, sizeof(m.M)));
	m.mult34(IdentityMatrix, out);
	EXPECT_EQ(0, std::memcmp(m.M, out.M, sizeof(m.M)));

	// a stale hint wins over the elements: the hint is the contract
	matrix4 liar = m;
	liar.setIdentityHint(true);
	const matrix4 other = fromGlm(sampleMatrix(4));
	EXPECT_EQ(0, std::memcmp(other.M, (liar * other).M, sizeof(m.M)));
	EXPECT_TRUE(IdentityMatrix.isIdentity());
}

TEST(Matrix4, AffineProductMatchesFullProductOnAffineMatrices)
{
	for (int i = 1; i < 8; ++i) {
		const glm::mat4 a = sampleAffine(i), b = sampleAffine(i + 7);
		matrix4 out(matrix4::EM4CONST_NOTHING);
		// out starts without set elements, so a correct result means that mult34 wrote all 16 of
		// them.
		fromGlm(a).mult34(fromGlm(b), out);
		expectSameElements(a * b, out);
		EXPECT_FALSE(out.getIdentityHint());

		float raw[16];
		matrix4::rowMatrixProduct34(raw, fromGlm(a).M, fromGlm(b).M);
		// The bottom row is compared exactly because an affine product has fixed values there,
		// with no rounding to allow for.
		EXPECT_EQ(0.0f, raw[3]);
		EXPECT_EQ(1.0f, raw[15]);
	}
	// the bottom row of non-affine inputs is ignored
	matrix4 out;
	fromGlm(sampleMatrix(1)).mult34(fromGlm(sampleMatrix(2)), out);
	EXPECT_EQ(0.0f, out[3]);
	EXPECT_EQ(0.0f, out[7]);
	EXPECT_EQ(0.0f, out[11]);
	EXPECT_EQ(1.0f, out[15]);
}

TEST(Matrix4, InverseMatchesGlm)
{
	for (int i = 0; i < 12; ++i) {
		// Odd rounds use general matrices and even rounds affine ones, so the inverse is checked
		// with and without a plain bottom row. The tolerance is wider than for products because
		// inverting enlarges rounding errors.
		const glm::mat4 g = i % 2 ? sampleMatrix(i) : sampleAffine(i);
		matrix4 inv;
		ASSERT_TRUE(fromGlm(g).getInverse(inv));
		expectSameElements(glm::inverse(g), inv, 1e-4f);
		EXPECT_FALSE(inv.getIdentityHint());
		const matrix4 byKind(fromGlm(g), matrix4::EM4CONST_INVERSE);
		expectSameElements(glm::inverse(g), byKind, 1e-4f);
		const matrix4 byKindT(fromGlm(g), matrix4::EM4CONST_INVERSE_TRANSPOSED);
		expectSameElements(glm::transpose(glm::inverse(g)), byKindT, 1e-4f);
	}
	matrix4 out;
	// Gives out a translation and a cleared hint first, so the checks below fail if inverting the
	// identity leaves old contents behind.
	out.setTranslation(vector3df(1, 2, 3));
	ASSERT_TRUE(IdentityMatrix.getInverse(out));
	EXPECT_TRUE(out.getIdentityHint());
	EXPECT_EQ(0.0f, out[12]);
}

TEST(Matrix4, SingularMatricesAreReported)
{
	matrix4 tiny;
	tiny[0] = 1e-6f; // determinant exactly at the tolerance
	matrix4 out(matrix4::EM4CONST_NOTHING);
	// Fills out with a recognisable pattern, so any write by the failing getInverse shows up.
	// Callers may rely on their output staying unchanged when it returns false.
	std::memset(out.M, 0x7F, sizeof(out.M));
	const matrix4 before = out;
	EXPECT_FALSE(tiny.getInverse(out));
	EXPECT_EQ(0, std::memcmp(before.M, out.M, sizeof(out.M)));

	matrix4 small;
	small[0] = 2e-6f;
	EXPECT_TRUE(small.getInverse(out));
	// The determinant is now 2e-6, above the tolerance, and the inverse of the first element is 1
	// / 2e-6 = 500000.
	EXPECT_FLOAT_EQ(500000.0f, out[0]);

	// A constructor can't report failure, so a singular source gives a matrix of zeros. Its hint
	// must be off, or it would pass for the identity.
	const matrix4 zeroInverse(tiny, matrix4::EM4CONST_INVERSE);
	const matrix4 zeroInverseT(tiny, matrix4::EM4CONST_INVERSE_TRANSPOSED);
	for (int i = 0; i < 16; ++i) {
		EXPECT_EQ(0.0f, zeroInverse[i]);
		EXPECT_EQ(0.0f, zeroInverseT[i]);
	}
	EXPECT_FALSE(zeroInverse.getIdentityHint());
}

TEST(Matrix4, ConstructionKindsAndHints)
{
	const matrix4 m = fromGlm(sampleMatrix(5));
	EXPECT_TRUE(matrix4().getIdentityHint());
	EXPECT_TRUE(matrix4(matrix4::EM4CONST_IDENTITY).isIdentity());
	EXPECT_FALSE(matrix4(matrix4::EM4CONST_NOTHING).getIdentityHint());
	const matrix4 copy(m, matrix4::EM4CONST_COPY);
	EXPECT_EQ(0, std::memcmp(m.M, copy.M, sizeof(m.M)));
	const matrix4 transposed(m, matrix4::EM4CONST_TRANSPOSED);
	// A tolerance of 0 asks for exact equality, which holds because transposing only moves the
	// floats.
	expectSameElements(glm::transpose(sampleMatrix(5)), transposed, 0);
	// With the identity kind, the matrix passed in has no effect on the result.
	EXPECT_TRUE(matrix4(m, matrix4::EM4CONST_IDENTITY).getIdentityHint());
	const matrix4 transposedIdentity(IdentityMatrix, matrix4::EM4CONST_TRANSPOSED);
	EXPECT_TRUE(transposedIdentity.getIdentityHint());
}

// A set hint means the matrix is taken as the identity; a cleared one only means that this isn't
// known. Moving the translation back to zero therefore leaves it cleared, and it is isIdentity()
// that compares the elements and sets it again, so the order of the checks matters.
TEST(Matrix4, IdentityHintFollowsTranslation)
{
	matrix4 m;
	EXPECT_TRUE(m.getIdentityHint());
	m.setTranslation(vector3df(1, 2, 3));
	EXPECT_FALSE(m.getIdentityHint());
	EXPECT_FALSE(m.isIdentity());
	EXPECT_EQ(vector3df(1, 2, 3), m.getTranslation());
	m.setTranslation(vector3df(0, 0, 0));
	EXPECT_FALSE(m.getIdentityHint());
	EXPECT_TRUE(m.isIdentity());
	EXPECT_TRUE(m.getIdentityHint());
	matrix4 nearly = m;
	nearly.setIdentityHint(false);
	nearly.M[5] = 1.0000009f;
	nearly.M[3] = -1e-6f;
	EXPECT_TRUE(nearly.isIdentity());
	// The successful check above set the hint again, and writing to M directly doesn't clear it.
	// It is cleared by hand so that the next check looks at the elements.
	nearly.setIdentityHint(false);
	nearly.M[3] = 2e-6f;
	EXPECT_FALSE(nearly.isIdentity());
}

TEST(Matrix4, TextureHelpersKeepHintOnlyWhenNothingChanges)
{
	matrix4 m;
	m.setTextureScale(1, 1);
	EXPECT_TRUE(m.getIdentityHint());
	m.setTextureScale(1, 2);
	EXPECT_FALSE(m.getIdentityHint());
	EXPECT_EQ(2.0f, m[5]);

	matrix4 r;
	r.setTextureRotationCenter(0.0f);
	EXPECT_TRUE(r.getIdentityHint());
	EXPECT_TRUE(r.isIdentity());
	r.setTextureRotationCenter(0.5f);
	EXPECT_FALSE(r.getIdentityHint());

	// rotation about (0.5, 0.5): the centre stays, (1, 0.5) turns to (0.5, 1)
	matrix4 quarter;
	quarter.setTextureRotationCenter(static_cast<float>(M_PI / 2));
	// Applies the matrix to a texture coordinate. The offset sits in elements 8 and 9, the third
	// column, and not in 12 and 13, where a 3D translation is kept.
	auto uv = [](const matrix4& t, float u, float v) {
		return vector2df(u * t[0] + v * t[4] + t[8], u * t[1] + v * t[5] + t[9]);
	};
	EXPECT_TRUE(uv(quarter, 0.5f, 0.5f).equals(vector2df(0.5f, 0.5f)));
	const vector2df turned = uv(quarter, 1.0f, 0.5f);
	EXPECT_NEAR(0.5f, turned.X, 1e-6f);
	EXPECT_NEAR(1.0f, turned.Y, 1e-6f);

	matrix4 tex;
	tex.buildTextureTransform(static_cast<float>(M_PI / 2), vector2df(0.5f, 0.5f), vector2df(0.25f, 0),
	                          vector2df(2, 2));
	EXPECT_FALSE(tex.getIdentityHint());
	EXPECT_EQ(1.0f, tex[10]);
	EXPECT_EQ(1.0f, tex[15]);
	EXPECT_EQ(0.0f, tex[2]);
	// centre maps to scale * centre + translate
	const vector2df c = uv(tex, 0.5f, 0.5f);
	EXPECT_NEAR(1.25f, c.X, 1e-6f);
	EXPECT_NEAR(1.0f, c.Y, 1e-6f);
	// The point lies (0.5, 0) from the centre. The quarter turn makes that (0, 0.5), the scale (0,
	// 1), and adding the moved centre (1.25, 1) gives (1.25, 2).
	const vector2df e = uv(tex, 1.0f, 0.5f);
	EXPECT_NEAR(1.25f, e.X, 1e-6f);
	EXPECT_NEAR(2.0f, e.Y, 1e-6f);
}

TEST(Matrix4, PerspectiveMatchesLeftHandedZeroToOne)
{
	struct Case
	{
		float fov, aspect, zn, zf;
	};
	const Case cases[] = {
	    {1.5707964f, 1.0f, 1.0f, 100.0f},
	    {1.0f, 800.0f / 480.0f, 0.5f, 5000.0f},
	    {0.3f, 0.75f, 10.0f, 20.0f},
	    {2.5f, 2.0f, 0.01f, 1.0f},
	};
	for (const Case& c : cases) {
		matrix4 m;
		m.buildProjectionMatrixPerspectiveFov(c.fov, c.aspect, c.zn, c.zf);
		EXPECT_FALSE(m.getIdentityHint());
		expectSameElements(glm::perspectiveLH_ZO(c.fov, c.aspect, c.zn, c.zf), m);
	}
	// view z = 1 maps to depth 0 and z = 100 to depth 1 after the division by w = z
	matrix4 m;
	m.buildProjectionMatrixPerspectiveFov(static_cast<float>(M_PI / 2), 1, 1, 100);
	auto depth = [&](float z) {
		// For near 1 and far 100, m[10] is 100/99 and m[14] is -100/99. At z = 1 they cancel to 0;
		// at z = 100 they sum to 100, and dividing by w = 100 gives 1.
		const float clipZ = z * m[10] + m[14];
		const float w = z * m[11] + m[15];
		return clipZ / w;
	};
	EXPECT_NEAR(0.0f, depth(1.0f), 1e-6f);
	EXPECT_NEAR(1.0f, depth(100.0f), 1e-6f);
}

TEST(Matrix4, OrthoMatchesLeftHandedZeroToOne)
{
	struct Case
	{
		float l, r, b, t, n, f;
	};
	const Case cases[] = {
	    {0, 800, 480, 0, 0, 1},
	    {-1, 1, -1, 1, 0.1f, 100},
	    {-400, 400, -240, 240, -1, 1},
	    {3, 7, 2, 9, 5, 6},
	};
	for (const Case& c : cases) {
		matrix4 m;
		m.buildProjectionMatrixOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
		expectSameElements(glm::orthoLH_ZO(c.l, c.r, c.b, c.t, c.n, c.f), m);
	}
	matrix4 screen;
	// Bottom is 480 and top is 0, which turns y over so that pixel rows count downwards. y becomes
	// 1 - 2y / 480, so row 0 lands on 1 and row 480 on -1.
	screen.buildProjectionMatrixOrtho(0, 800, 480, 0, 0, 1);
	vector3df topLeft(0, 0, 0), bottomRight(800, 480, 0);
	screen.transformVect(topLeft);
	screen.transformVect(bottomRight);
	EXPECT_EQ(vector3df(-1, 1, 0), topLeft);
	EXPECT_EQ(vector3df(1, -1, 0), bottomRight);
}

TEST(Matrix4, LookAtIsLeftHandedLookAtWithTheEngineCrossOrder)
{
	// The engine builds x = up.crossProduct(z), which is the textbook z x up:
	// its x axis is the negation of a left-handed look-at's, y and z agree.
	struct Case
	{
		glm::vec3 eye, target, up;
	};
	const Case cases[] = {
	    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},       {{1, 2, 3}, {4, -5, 6}, {0, 1, 0}},
	    {{-10, 5, 2}, {0, 0, 0}, {0, 0, 1}},     {{100, 200, 50}, {90, 210, 40}, {0, 0, 1}},
	    {{0, 5, 0}, {3, 0, 4}, {0.2f, 1, 0.1f}},
	};
	for (const Case& c : cases) {
		matrix4 m;
		m.buildCameraLookAtMatrix(vector3df(c.eye.x, c.eye.y, c.eye.z), vector3df(c.target.x, c.target.y, c.target.z),
		                          vector3df(c.up.x, c.up.y, c.up.z));
		EXPECT_FALSE(m.getIdentityHint());
		glm::mat4 expected = glm::lookAtLH(c.eye, c.target, c.up);
		// Element 0 of each column belongs to the x axis. The translation column is included
		// because its x offset is measured along the same negated axis.
		for (int col = 0; col < 4; ++col)
			expected[col][0] = -expected[col][0];
		expectSameElements(expected, m);

		// the target lies on +z of view space
		vector3df t(c.target.x, c.target.y, c.target.z);
		m.transformVect(t);
		EXPECT_NEAR(0.0f, t.X, 1e-4f);
		EXPECT_NEAR(0.0f, t.Y, 1e-4f);
		// The target's depth must be its distance from the eye: for the second case the difference
		// is (3, -7, 3), with length sqrt(67), about 8.19.
		EXPECT_NEAR(glm::length(c.target - c.eye), t.Z, 1e-3f);
	}
}

TEST(Matrix4, EulerRotationMatchesZThenYThenX)
{
	const vector3df angles[] = {{0.1f, 0.2f, 0.3f}, {-1.0f, 0.5f, 2.0f}, {3.0f, -1.2f, 0.0f}, {0, 0, 1.5f}};
	for (const vector3df& a : angles) {
		matrix4 m;
		// Set before the rotation to show that setRotationRadians replaces only the 3x3 part.
		m.setTranslation(vector3df(7, 8, 9));
		m.setRotationRadians(a);
		EXPECT_FALSE(m.getIdentityHint());
		// glm::rotate multiplies on the right, so g is Z * Y * X and a vector is turned about X
		// first, then Y, then Z.
		glm::mat4 g = glm::rotate(glm::mat4(1.0f), a.Z, glm::vec3(0, 0, 1));
		g = glm::rotate(g, a.Y, glm::vec3(0, 1, 0));
		g = glm::rotate(g, a.X, glm::vec3(1, 0, 0));
		g[3] = glm::vec4(7, 8, 9, 1); // the translation is untouched
		expectSameElements(g, m);

		vector3df v(1, -2, 0.5f);
		m.rotateVect(v);
		// With w = 0 the translation drops out, which matches rotateVect; with w = 1 below it
		// counts, which matches transformVect.
		const glm::vec4 gv = g * glm::vec4(1, -2, 0.5f, 0);
		EXPECT_NEAR(gv.x, v.X, 1e-5f);
		EXPECT_NEAR(gv.y, v.Y, 1e-5f);
		EXPECT_NEAR(gv.z, v.Z, 1e-5f);
		vector3df p;
		m.transformVect(p, vector3df(1, -2, 0.5f));
		const glm::vec4 gp = g * glm::vec4(1, -2, 0.5f, 1);
		EXPECT_NEAR(gp.x, p.X, 1e-5f);
		EXPECT_NEAR(gp.y, p.Y, 1e-5f);
		EXPECT_NEAR(gp.z, p.Z, 1e-5f);
	}
}

TEST(Matrix4, RotationDegreesRoundTrip)
{
	EXPECT_EQ(vector3df(0, 0, 0), IdentityMatrix.getRotationDegrees());
	matrix4 m;
	m.setRotationDegrees(vector3df(0, 0, -30));
	const vector3df back = m.getRotationDegrees();
	EXPECT_NEAR(0.0f, back.X, 1e-3f);
	EXPECT_NEAR(0.0f, back.Y, 1e-3f);
	// Negative angles come back in positive form: -30 + 360 = 330.
	EXPECT_NEAR(330.0f, back.Z, 1e-3f);

	const vector3df cases[] = {{10, 20, 30}, {350, 80, 5}, {45, 300, 200}};
	for (const vector3df& d : cases) {
		m.setRotationDegrees(d);
		matrix4 again;
		// Different angle triples can describe one rotation, so the rebuilt matrix is compared and
		// not the angles. The first 11 elements contain the whole 3x3 part, which ends at M[10].
		again.setRotationDegrees(m.getRotationDegrees());
		for (int i = 0; i < 11; ++i)
			EXPECT_NEAR(m[i], again[i], 1e-4f);
	}
	// gimbal lock: pitch of 90 degrees puts everything into Z
	m.setRotationDegrees(vector3df(0, 90, 40));
	const vector3df locked = m.getRotationDegrees();
	// Only Y is checked, since X and Z turn about the same axis here and can't be told apart. The
	// sine is flat near 90 degrees, so a small rounding error moves the angle more and the
	// tolerance is wider.
	EXPECT_NEAR(90.0f, locked.Y, 1e-2f);
}

TEST(Matrix4, TransformPlaneKeepsPointsOnThePlane)
{
	vector3df normal(0.3f, 0, -1);
	normal.normalize();
	const plane3df plane(vector3df(1, 2, 3), normal);
	const vector3df tangent = normal.crossProduct(vector3df(0, 1, 0));
	// The tangent is perpendicular to the normal, so steps along it stay on the plane. The normal
	// has no Y part, so going from y = 2 to y = 7 does too.
	const vector3df onPlane[] = {{1, 2, 3}, vector3df(1, 2, 3) + tangent * 4.0f, vector3df(1, 7, 3) - tangent};

	// a rigid motion moves the plane with its points
	const matrix4 rigid =
	    fromGlm(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(5, -1, 2)), 0.7f, glm::vec3(0, 0, 1)));
	plane3df moved = plane;
	rigid.transformPlane(moved);
	for (vector3df p : onPlane) {
		EXPECT_NEAR(0.0f, plane.getDistanceTo(p), 1e-5f);
		rigid.transformVect(p);
		EXPECT_NEAR(0.0f, moved.getDistanceTo(p), 1e-4f);
	}
	// the normal is transformed without the translation and not normalised
	plane3df scaled(vector3df(0, 0, 0), vector3df(0, 1, 0));
	const matrix4 twice = fromGlm(glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(2, 2, 2)), glm::vec3(0, 3, 0)));
	twice.transformPlane(scaled);
	EXPECT_EQ(vector3df(0, 2, 0), scaled.Normal);
	// The point y = 0 is moved to 3 and then doubled to 6. D is minus the dot product of that
	// point and the unnormalised normal: -(6 * 2) = -12.
	EXPECT_FLOAT_EQ(-12.0f, scaled.D); // y = 6 after the move
}

TEST(Matrix4, BoxTransforms)
{
	const aabbox3df box(-1, -2, -3, 1, 2, 3);
	for (int i = 1; i < 6; ++i) {
		const matrix4 m = fromGlm(sampleAffine(i));
		aabbox3df exact = box;
		m.transformBoxEx(exact);
		vector3df corners[8];
		box.getEdges(corners);
		aabbox3df brute;
		for (int c = 0; c < 8; ++c) {
			m.transformVect(corners[c]);
			// The first corner restarts the box, so whatever a default box contains doesn't widen
			// the reference result.
			if (c == 0)
				brute.reset(corners[c]);
			else
				brute.addInternalPoint(corners[c]);
		}
		EXPECT_TRUE(exact.MinCorner.equals(brute.MinCorner, 1e-4f));
		EXPECT_TRUE(exact.MaxCorner.equals(brute.MaxCorner, 1e-4f));

		// The fast form moves only the two corners, then orders each axis.
		const glm::vec4 a = sampleAffine(i) * glm::vec4(-1, -2, -3, 1);
		const glm::vec4 b = sampleAffine(i) * glm::vec4(1, 2, 3, 1);
		aabbox3df fast = box;
		// The fast form can come out smaller than the turned box: after 45 degrees about Z, the
		// corners (-1, -1) and (1, 1) both land on x = 0, which leaves no width. transformBoxEx
		// encloses all eight corners.
		m.transformBox(fast);
		for (int axis = 0; axis < 3; ++axis) {
			EXPECT_NEAR(std::min(a[axis], b[axis]), (&fast.MinCorner.X)[axis], 1e-5f) << i << " " << axis;
			EXPECT_NEAR(std::max(a[axis], b[axis]), (&fast.MaxCorner.X)[axis], 1e-5f) << i << " " << axis;
		}
	}
	aabbox3df untouched = box;
	IdentityMatrix.transformBox(untouched);
	EXPECT_EQ(box.MinCorner, untouched.MinCorner);
	matrix4 hintedButMoved;
	hintedButMoved.M[12] = 5; // stale hint: transformBox trusts it, transformBoxEx does not
	aabbox3df trusted = box;
	hintedButMoved.transformBox(trusted);
	EXPECT_EQ(box.MinCorner, trusted.MinCorner);
	hintedButMoved.transformBoxEx(trusted);
	// transformBox left the box as it was, so only the second call moves it: -1 + 5 = 4.
	EXPECT_EQ(vector3df(4, -2, -3), trusted.MinCorner);

	// a mirror swaps the corners, the fast transform repairs them
	matrix4 mirror;
	mirror.postScale(vector3df(-1, 1, 1));
	aabbox3df fast(0, 0, 0, 2, 1, 1);
	mirror.transformBox(fast);
	// (0, 0, 0) stays and (2, 1, 1) goes to (-2, 1, 1), so x has to be swapped for the minimum to
	// stay below the maximum.
	EXPECT_EQ(vector3df(-2, 0, 0), fast.MinCorner);
	EXPECT_EQ(vector3df(0, 1, 1), fast.MaxCorner);
}

TEST(Matrix4, PostScale)
{
	matrix4 id;
	id.postScale(vector3df(2, 3, 4));
	EXPECT_FALSE(id.getIdentityHint());
	EXPECT_EQ(2.0f, id[0]);
	EXPECT_EQ(3.0f, id[5]);
	EXPECT_EQ(4.0f, id[10]);
	EXPECT_EQ(1.0f, id[15]);

	const glm::mat4 g = sampleMatrix(9);
	matrix4 m = fromGlm(g);
	// The factors go to columns, as in M * S, so a point is scaled before the rest of the matrix
	// acts: M[6], in the second column, is multiplied by 3.
	m.postScale(vector3df(2, 3, 4));
	const float factor[3] = {2, 3, 4};
	for (int col = 0; col < 4; ++col)
		for (int row = 0; row < 4; ++row) {
			// the first three elements of each of the first three columns scale;
			// M[3], M[7], M[11] and the translation column do not
			const float expected = (col < 3 && row < 3) ? g[col][row] * factor[col] : g[col][row];
			EXPECT_EQ(expected, m[4 * col + row]) << col << "," << row;
		}
}

} // namespace
