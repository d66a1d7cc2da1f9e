/*
 * Checks the engine's quaternion against glm for construction, products, matrix conversion, axis
 * and angle, and interpolation. Its conventions differ from glm's in several places: the product
 * takes its operands the other way round, rotating a vector uses the conjugate, and getMatrix()
 * without an argument returns the transposed matrix. The tests pin these down together, because
 * reading a quaternion from a matrix and writing it back only works while the conventions match.
 * Comparisons go through toGlm, and those where the sign is free use expectSameRotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/quaternion.h"

using namespace engine::core;

namespace
{

// glm's constructor takes W first, the engine's takes it last. In the expected values below,
// glm::quat(8, 2, 4, 6) therefore means W = 8.
glm::quat toGlm(const quaternion& q) { return glm::quat(q.W, q.X, q.Y, q.Z); }

void expectQuat(const glm::quat& expected, const quaternion& q, float tol = 1e-5f)
{
	EXPECT_NEAR(expected.x, q.X, tol);
	EXPECT_NEAR(expected.y, q.Y, tol);
	EXPECT_NEAR(expected.z, q.Z, tol);
	EXPECT_NEAR(expected.w, q.W, tol);
}

//! q and -q are the same rotation.
void expectSameRotation(const glm::quat& expected, const quaternion& q, float tol = 1e-5f)
{
	// A negative dot product means the two have opposite signs, so the expected value is flipped
	// before the components are compared.
	const float sign = glm::dot(expected, toGlm(q)) < 0 ? -1.0f : 1.0f;
	expectQuat(expected * sign, q, tol);
}

void expectGlmVec(const glm::vec3& expected, const vector3df& v, float tol = 1e-5f)
{
	EXPECT_NEAR(expected.x, v.X, tol);
	EXPECT_NEAR(expected.y, v.Y, tol);
	EXPECT_NEAR(expected.z, v.Z, tol);
}

const glm::vec3 kEulers[] = {
    {0.1f, 0.2f, 0.3f}, {-1.0f, 0.5f, 2.0f}, {3.0f, -1.2f, 0.0f}, {0, 0, 1.5f}, {1.5f, 1.5f, -1.5f},
};

TEST(Quaternion, DefaultIsIdentity)
{
	const quaternion q;
	EXPECT_EQ(0.0f, q.X);
	EXPECT_EQ(0.0f, q.Y);
	EXPECT_EQ(0.0f, q.Z);
	EXPECT_EQ(1.0f, q.W);
}

TEST(Quaternion, EulerConstructionMatchesGlm)
{
	for (const glm::vec3& e : kEulers) {
		const quaternion q(e.x, e.y, e.z);
		// Compared component by component, so the sign must match glm's too and not just the
		// rotation.
		expectQuat(glm::quat(e), q);
		const quaternion v(vector3df(e.x, e.y, e.z));
		expectQuat(glm::quat(e), v);
	}
}

TEST(Quaternion, RotationMatrixMatchesGlm)
{
	for (const glm::vec3& e : kEulers) {
		const quaternion q(e.x, e.y, e.z);
		matrix4 m;
		q.getMatrix(m);
		EXPECT_FALSE(m.getIdentityHint());
		const glm::mat4 g = glm::mat4_cast(glm::quat(e));
		const float* p = glm::value_ptr(g);
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(p[i], m[i], 1e-5f) << i;

		matrix4 t;
		q.getMatrix_transposed(t);
		// The form without an argument must equal getMatrix_transposed, not getMatrix(m). Swapping
		// one for the other turns the rotation round.
		const matrix4 noArg = q.getMatrix();
		const glm::mat4 gt = glm::transpose(g);
		for (int i = 0; i < 16; ++i) {
			EXPECT_NEAR(glm::value_ptr(gt)[i], t[i], 1e-5f) << i;
			EXPECT_EQ(t[i], noArg[i]) << i;
		}
		// the same rotation as the matrix built from the Euler angles
		matrix4 euler;
		euler.setRotationRadians(vector3df(e.x, e.y, e.z));
		for (int i = 0; i < 11; ++i)
			EXPECT_NEAR(euler[i], m[i], 1e-5f) << i;
	}
}

TEST(Quaternion, ProductIsHamiltonProductWithOtherOnTheLeft)
{
	for (int i = 0; i + 1 < 5; ++i) {
		const quaternion a(kEulers[i].x, kEulers[i].y, kEulers[i].z);
		const quaternion b(kEulers[i + 1].x, kEulers[i + 1].y, kEulers[i + 1].z);
		// a * b equals b * a in glm's order, so the rotation of a is applied first and that of b
		// second.
		expectQuat(toGlm(b) * toGlm(a), a * b);
	}
	const quaternion a(1, 2, 3, 4);
	expectQuat(glm::quat(8, 2, 4, 6), a * 2.0f);
	quaternion c = a;
	c *= 0.5f;
	expectQuat(glm::quat(2, 0.5f, 1, 1.5f), c);
	expectQuat(glm::quat(5, 3, 5, 7), a + quaternion(2, 3, 4, 1));
}

TEST(Quaternion, VectorRotationUsesTheEngineCrossOrder)
{
	// with the engine's crossProduct, q * v turns v by the conjugate of q
	const glm::vec3 vectors[] = {{1, 0, 0}, {0.5f, -2, 3}};
	for (const glm::vec3& e : kEulers) {
		const quaternion q(e.x, e.y, e.z);
		// For a quarter turn about +Z, getMatrix(m) takes (1, 0, 0) to (0, 1, 0), but q * v gives
		// (0, -1, 0). The two ways of rotating can't be exchanged.
		for (const glm::vec3& v : vectors)
			expectGlmVec(glm::conjugate(glm::quat(e)) * v, q * vector3df(v.x, v.y, v.z), 1e-4f);
	}
}

TEST(Quaternion, FromMatrixIsTheConjugateOfTheMatrixRotation)
{
	// every branch: large trace, then X, Y and Z dominant diagonals
	const glm::quat rotations[] = {
	    glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3))),
	    glm::angleAxis(3.0f, glm::vec3(1, 0, 0)),
	    glm::angleAxis(3.0f, glm::vec3(0, 1, 0)),
	    glm::angleAxis(3.0f, glm::vec3(0, 0, 1)),
	    glm::angleAxis(2.8f, glm::normalize(glm::vec3(1, 1, 0.2f))),
	};
	// The sum of the 3x3 diagonal is 1 + 2 cos(angle): about 2.84 for 0.4 radians but -0.98 for
	// 3.0, where W is close to 0 and the largest diagonal element has to lead instead.
	for (const glm::quat& r : rotations) {
		matrix4 m(matrix4::EM4CONST_NOTHING);
		const glm::mat4 g = glm::mat4_cast(r);
		std::memcpy(m.M, glm::value_ptr(g), sizeof(m.M));
		quaternion q;
		q = m;
		expectSameRotation(glm::conjugate(r), q);
		// and back: getMatrix() rebuilds the matrix it came from
		const matrix4 back = q.getMatrix();
		for (int i = 0; i < 16; ++i)
			EXPECT_NEAR(m[i], back[i], 1e-5f) << i;
	}
}

TEST(Quaternion, AngleAxis)
{
	quaternion q;
	q.fromAngleAxis(1.2f, vector3df(0, 0.6f, 0.8f));
	expectQuat(glm::angleAxis(1.2f, glm::vec3(0, 0.6f, 0.8f)), q);
	float angle = 0;
	vector3df axis;
	q.toAngleAxis(angle, axis);
	EXPECT_NEAR(1.2f, angle, 1e-5f);
	expectGlmVec({0, 0.6f, 0.8f}, axis);

	// the axis is used as given
	q.fromAngleAxis(1.0f, vector3df(0, 0, 2));
	// An axis of length 2 isn't normalised: Z becomes 2 * sin(0.5), about 0.96, and the quaternion
	// no longer has length 1. Callers need to pass a unit axis to get a pure rotation.
	EXPECT_NEAR(2.0f * std::sin(0.5f), q.Z, 1e-6f);
	q.fromAngleAxis(1.0f, vector3df(0, 0, 0));
	EXPECT_EQ(0.0f, q.X);
	EXPECT_FLOAT_EQ(std::cos(0.5f), q.W);

	// The identity has no axis of its own, so a fixed one, (0, 1, 0), comes back with angle 0. A W
	// beyond 1, which has no arc cosine, gets the same answer.
	quaternion().toAngleAxis(angle, axis);
	EXPECT_EQ(0.0f, angle);
	EXPECT_EQ(vector3df(0, 1, 0), axis);
	quaternion(0.1f, 0, 0, 1.5f).toAngleAxis(angle, axis); // W out of range
	EXPECT_EQ(0.0f, angle);
	EXPECT_EQ(vector3df(0, 1, 0), axis);
}

TEST(Quaternion, Normalize)
{
	quaternion q(1, 2, 2, 4);
	q.normalize();
	// The length is sqrt(1 + 4 + 4 + 16) = 5, so 1 becomes 0.2 and 4 becomes 0.8.
	EXPECT_NEAR(0.2f, q.X, 1e-6f);
	EXPECT_NEAR(0.8f, q.W, 1e-6f);
	quaternion unit(0, 0, 0, 1);
	unit.normalize();
	EXPECT_EQ(1.0f, unit.W);
	// a zero quaternion stays zero instead of turning into NaNs
	quaternion zero(0, 0, 0, 0);
	zero.normalize();
	EXPECT_EQ(0.0f, zero.X);
	EXPECT_EQ(0.0f, zero.W);
	quaternion inv(1, 2, 3, 4);
	// Only X, Y and Z change sign and nothing is divided by the length, so the result is the true
	// inverse just for unit quaternions.
	inv.makeInverse();
	expectQuat(glm::quat(4, -1, -2, -3), inv);
}

TEST(Quaternion, RotationFromToMatchesGlm)
{
	const glm::vec3 pairs[][2] = {
	    {{1, 0, 0}, {0, 1, 0}},
	    {{1, 2, 3}, {-3, 0.5f, 2}},
	    {{0, 0, 5}, {0, 3, 3}},
	};
	for (const auto& p : pairs) {
		quaternion q;
		q.rotationFromTo(vector3df(p[0].x, p[0].y, p[0].z), vector3df(p[1].x, p[1].y, p[1].z));
		expectQuat(glm::rotation(glm::normalize(p[0]), glm::normalize(p[1])), q);
		// the matrix of q turns the first direction into the second
		matrix4 m;
		q.getMatrix(m);
		vector3df from(p[0].x, p[0].y, p[0].z);
		from.normalize();
		m.rotateVect(from);
		expectGlmVec(glm::normalize(p[1]), from, 1e-5f);
	}
	quaternion same;
	// The directions are parallel with lengths 2 and 5; lengths mustn't matter, so the result is
	// the identity.
	same.rotationFromTo(vector3df(0, 2, 0), vector3df(0, 5, 0));
	expectQuat(glm::quat(1, 0, 0, 0), same);

	quaternion half;
	// Opposite directions don't determine an axis, so one perpendicular to them has to be chosen.
	// Here it is Z, and a half turn puts sin(pi / 2) = 1 in Z and almost 0 in W.
	half.rotationFromTo(vector3df(1, 0, 0), vector3df(-1, 0, 0));
	EXPECT_EQ(0.0f, half.X);
	EXPECT_EQ(0.0f, half.Y);
	EXPECT_EQ(std::sin(3.1415927f / 2), half.Z);
	EXPECT_EQ(std::cos(3.1415927f / 2), half.W);
	half.rotationFromTo(vector3df(0, 0, 1), vector3df(0, 0, -1)); // first axis candidate works
	// A half turn about +Y or -Y is the same rotation, so only the size of Y is checked.
	EXPECT_NEAR(1.0f, std::fabs(half.Y), 1e-6f);
}

TEST(Quaternion, Slerp)
{
	const glm::quat a = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));
	const glm::quat b = glm::angleAxis(2.0f, glm::normalize(glm::vec3(1, 1, 0)));
	const quaternion qa(a.x, a.y, a.z, a.w), qb(b.x, b.y, b.z, b.w);
	for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
		quaternion r;
		r.slerp(qa, qb, t);
		expectSameRotation(glm::slerp(a, b, t), r, 1e-5f);
	}
	// the shorter way round: q1 is negated to match q2
	quaternion r;
	r.slerp(qa * -1.0f, qb, 0.5f);
	expectSameRotation(glm::slerp(a, b, 0.5f), r, 1e-5f);

	// slerp(q, -q, t) is -q for every t
	const quaternion q(0.1f, 0.2f, 0.3f);
	for (float t : {0.0f, 0.3f, 1.0f}) {
		// The dot product is -1, so the first operand is negated and both ends become -q, which
		// leaves nothing to interpolate.
		r.slerp(q, q * -1.0f, t);
		expectQuat(-toGlm(q), r, 1e-6f);
	}
	// nearly equal rotations take the normalised linear blend
	const quaternion n1(0.0f, 0.0f, 0.0f), n2(0.0f, 0.0f, 0.1f);
	// The rotations are 0.1 radians apart, so their dot product is cos(0.05), about 0.9988. The
	// sine that slerp divides by is small there, which is why a linear blend is used.
	r.slerp(n1, n2, 0.5f);
	const glm::quat blend = glm::normalize(toGlm(n1) * 0.5f + toGlm(n2) * 0.5f);
	expectQuat(blend, r, 1e-6f);
}

} // namespace
