/*
 * Gives tests one vector check that compares X, Y and Z separately, so a failure names the
 * component that is off and the test carries on.
 */
#ifndef TESTS_ENGINE_CORE_EXPECT_VEC_H_INCLUDED
#define TESTS_ENGINE_CORE_EXPECT_VEC_H_INCLUDED

#include <gtest/gtest.h>

#include "core/vector3d.h"

//! Component-wise comparison within tol.
inline void expectVec(const engine::core::vector3df& expected, const engine::core::vector3df& actual, float tol = 1e-5f)
{
	EXPECT_NEAR(expected.X, actual.X, tol);
	EXPECT_NEAR(expected.Y, actual.Y, tol);
	EXPECT_NEAR(expected.Z, actual.Z, tol);
}

#endif
