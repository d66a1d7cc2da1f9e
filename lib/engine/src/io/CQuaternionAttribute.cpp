/*
 * Stores a quaternion as four floats.
 */
#include "io/CQuaternionAttribute.h"

namespace engine
{
namespace io
{

CQuaternionAttribute::CQuaternionAttribute(const char* name, const core::quaternion& value)
    : CNumbersAttribute(name, 4, true)
{
	setQuaternion(value);
}

// The base version would copy the four components into the first matrix entries instead of
// converting the rotation.
core::matrix4 CQuaternionAttribute::getMatrix() const { return getQuaternion().getMatrix(); }

} // end namespace io
} // end namespace engine
