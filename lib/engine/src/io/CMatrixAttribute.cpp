/*
 * Stores a 4x4 matrix as sixteen numbers and computes a quaternion from it on request.
 */
#include "io/CMatrixAttribute.h"

namespace engine
{
namespace io
{

CMatrixAttribute::CMatrixAttribute(const char* name, const core::matrix4& value) : CNumbersAttribute(name, 16, true)
{
	setMatrix(value);
}

core::quaternion CMatrixAttribute::getQuaternion() const { return core::quaternion(getMatrix()); }

} // end namespace io
} // end namespace engine
